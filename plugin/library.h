#pragma once
// The plug-in's lifecycle behind its three exports: what loading creates, DBSync,
// Ex_F_ExtratoBancario and LibExit. exports.cpp only forwards the C entry points here, so
// the tests drive the same code without loading the shared library.
namespace db { class Connection; }

namespace plugin {

// The load-time block: the global windows and the data module. Needs a QApplication.
void Load();
// Adopts the host's open connection, takes the host's session parameters and language,
// and makes the error window the handler of every failure.
void DBSync(db::Connection* handle);
// Opens the statement window, modally (after the clock check) or not.
void Ex_F_ExtratoBancario(bool modal);
// Destroys the globals; nothing may be called afterwards but Load.
void LibExit();

// The most the server's clock may differ from this machine's for a modal opening.
constexpr int kMaxClockDifferenceSeconds = 3 * 60 * 60; // 0.125 day

} // namespace plugin
