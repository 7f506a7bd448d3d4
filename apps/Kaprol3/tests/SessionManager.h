#pragma once
// A session manager of the test's own (XSMP over a local ICE socket): a
// program started with Environment() joins it, and EndSession() asks every
// client to save itself for the end of the session, as a desktop's logout does.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestSessionManager {
 public:
  TestSessionManager();
  ~TestSessionManager();
  TestSessionManager(const TestSessionManager&) = delete;
  TestSessionManager& operator=(const TestSessionManager&) = delete;

  // False when no local socket could be made.
  bool ready() const { return !address_.empty(); }
  // The value of SESSION_MANAGER for the programs started.
  const std::string& address() const { return address_; }
  // Waits until `count` clients have joined (false after the fail-safe).
  bool WaitForClients(size_t count, int failSafeMs);
  // Asks every client to save itself for a shutdown; true once each says it
  // is done (false after the fail-safe).
  bool EndSession(int failSafeMs);

  // Used by the library's callbacks.
  struct Client;
  void Joined(Client* c);
  void SaveDone(Client* c);
  void Left(Client* c);

 private:
  void Run();

  std::string address_;
  std::vector<int> listenFds_;
  void* listenObjs_ = nullptr;
  int listenCount_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<Client*> clients_;
  bool stop_ = false, saveAsked_ = false;
};
