#include "ProgramStarter.h"

#include <QProcess>
#include <QString>

namespace platform {
namespace {
class DetachedStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::string& workDir) override {
    // Started directly, never through a shell.
    return QProcess::startDetached(QString::fromStdString(program), {}, QString::fromStdString(workDir));
  }
};
DetachedStarter g_real;
ProgramStarter* g_current = &g_real;
}  // namespace

ProgramStarter& starter() { return *g_current; }

ProgramStarter* SetStarter(ProgramStarter* s) {
  ProgramStarter* prev = g_current;
  g_current = s ? s : &g_real;
  return prev == &g_real ? nullptr : prev;
}

}  // namespace platform
