// Sanitizer suppressions for test binaries that run real GStreamer pipelines.
//
// ThreadSanitizer cannot see the synchronisation inside GStreamer, GLib and the codec
// libraries (they are not instrumented; GLib's mutexes are futexes and its recursive
// mutexes look like double locks), so it reports races, lock-order cycles and mutex
// misuse between their own threads. Test binaries that run real pipelines link this
// file. Our own locks never wait on GStreamer's: the bus handler takes only the queue
// locks, and no code takes the control's state lock while GStreamer holds one of its own.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libgst*\n"
           "race:libglib*\n"
           "race:libgobject*\n"
           "race:libgio*\n"
           "race:liborc*\n"
           "race:libav*\n"
           "race:libsw*\n"
           "race:libmp3lame*\n"
           "race:libmpg123*\n"
           "called_from_lib:libgstreamer-1.0.so.0\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "mutex:libgst*\n"
           "mutex:libglib*\n"
           "deadlock:libgst*\n"
           "deadlock:libglib*\n"
           "thread:libglib*\n";
}

// GLib keeps some one-time allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n";
}
