#pragma once
// Gives back what the runtimes linked into the Windows DLL hold for the calling thread.
//
// The DLL carries its own C++ and thread runtimes. The first time a host thread runs the library's code
// they record it (the thread runtime: an event, a duplicate of the thread's handle and some hundred
// bytes; the C++ runtime: the thread's thread-local storage), and give that back only when the thread
// exits. A host's long-lived threads (a loader pool, the main thread) that call the library and then
// unload it would lose those records with every reload: the unload runs on one thread and cannot reach
// another's records. So every call ends by releasing them, exactly as the loader does at a thread's exit,
// through the DLL's own thread-local storage callbacks; the next call on the thread records it anew.

namespace Entry {

// On Windows, when this code is part of a DLL: runs the DLL's thread-local storage callbacks for the
// calling thread with DLL_THREAD_DETACH. Nothing of the library's may run on the thread afterwards until
// it calls in again. In a program that links the library's code in, and elsewhere, it does nothing: the
// runtimes are then the program's own and live as long as it does.
void ReleaseCallingThreadRuntime();

}  // namespace Entry
