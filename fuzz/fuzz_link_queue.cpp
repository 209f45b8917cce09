// Arbitrary bytes as the queue file beside the log (NAME.lnk): opening it never fails, and
// what it gives is a queue that could have been written: link lines only, printable, in
// rising order below the next number, with a proper id; written afresh and read again it
// is the same queue.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/station/LinkQueue.h"
#include "platform/StationLinkCodec.h"
#include "support/TestPlatform.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dak::test::TempDir dir;
    dak::test::WriteFile("F.lnk", std::string(reinterpret_cast<const char*>(data), size));
    dak::LinkQueueState q;
    dak::OpenLinkQueue(q, "F.lnk", "00000000000000aa");
    Check(dak::StationLinkCodec::ValidId(q.OwnId));
    Check(q.Lines.size() <= dak::LinkQueueLimit);
    uint64_t last = 0;
    for (const auto& l : q.Lines) {
        Check(l.Seq > last && l.Seq < q.NextSeq);
        last = l.Seq;
        Check(l.Text.compare(0, 3, "\\\\\\") == 0 && dak::PrintableText(l.Text));
        Check(dak::StationLinkCodec::ValidId(l.Origin));
        Check(l.Via.empty() || dak::StationLinkCodec::ValidId(l.Via));
    }
    dak::CloseLinkQueue(q);
    dak::LinkQueueState again;
    dak::OpenLinkQueue(again, "F.lnk", "00000000000000bb");
    Check(again.OwnId == q.OwnId && again.NextSeq == q.NextSeq && again.Acked == q.Acked &&
          again.Taken == q.Taken && again.Lines.size() == q.Lines.size());
    for (size_t i = 0; i < q.Lines.size(); ++i) {
        Check(again.Lines[i].Seq == q.Lines[i].Seq && again.Lines[i].Text == q.Lines[i].Text &&
              again.Lines[i].Origin == q.Lines[i].Origin && again.Lines[i].Via == q.Lines[i].Via);
    }
    dak::CloseLinkQueue(again);
    return 0;
}
