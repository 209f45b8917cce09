// Compiled into a library whose folder holds no sources yet, so the build stays whole.
namespace dak {}
