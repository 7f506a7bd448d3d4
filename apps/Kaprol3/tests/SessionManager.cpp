/*
 * Runs the manager's side of XSMP on a background thread, so that a test can wait for programs to
 * join and then ask them to save. Run polls the sockets and has the ICE library call the callbacks
 * here, which report through Joined, SaveDone and Left. Those update clients_ under m_ and wake
 * the test's thread. That thread touches no connection: it sets a flag and writes a byte to the
 * wake pipe, and Run acts on it.
 */
#include "SessionManager.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// One per connection, made in NewClient, freed in CloseConnection or, when the connection broke,
// in Run. It enters clients_ only on registering; saved is guarded by m_.
struct TestSessionManager::Client {
  TestSessionManager* manager;
  SmsConn conn = nullptr;
  IceConn ice = nullptr;
  bool registered = false, saved = false;
};

namespace {

Bool AnyLocalHost(char*) { return True; }

// The id a client offers from an earlier run is ignored: each gets a new one, which the caller
// must free.
Status RegisterClient(SmsConn conn, SmPointer data, char*) {
  auto* c = static_cast<TestSessionManager::Client*>(data);
  char* id = SmsGenerateClientID(conn);
  const Status ok = SmsRegisterClientReply(conn, id);
  std::free(id);
  c->manager->Joined(c);
  return ok;
}
void InteractRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
void SaveYourselfDone(SmsConn, SmPointer data, Bool) {
  auto* c = static_cast<TestSessionManager::Client*>(data);
  c->manager->SaveDone(c);
}
// Called from within IceProcessMessages. Left comes before the delete because EndSession reads the
// entries of clients_, and the IceConn is fetched before SmsCleanUp frees conn. Without shutdown
// negotiation the close does not wait for the client's consent.
void CloseConnection(SmsConn conn, SmPointer data, int count, char** reasons) {
  auto* c = static_cast<TestSessionManager::Client*>(data);
  SmFreeReasons(count, reasons);
  c->manager->Left(c);
  IceConn ice = SmsGetIceConnection(conn);
  SmsCleanUp(conn);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  delete c;
}
// Nothing is kept, but the callback owns the properties and their array and must free both;
// GetProperties accordingly returns none.
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  std::free(props);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}
void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

// Returning 1 accepts the client. The mask must name each callback set below, and c comes back to
// each as its data.
Status NewClient(SmsConn conn, SmPointer managerData, unsigned long* mask, SmsCallbacks* cb, char**) {
  auto* c = new TestSessionManager::Client{static_cast<TestSessionManager*>(managerData)};
  c->conn = conn;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  cb->register_client = {RegisterClient, c};
  cb->interact_request = {InteractRequest, c};
  cb->interact_done = {InteractDone, c};
  cb->save_yourself_request = {SaveYourselfRequest, c};
  cb->save_yourself_phase2_request = {SaveYourselfPhase2Request, c};
  cb->save_yourself_done = {SaveYourselfDone, c};
  cb->close_connection = {CloseConnection, c};
  cb->set_properties = {SetProperties, c};
  cb->delete_properties = {DeleteProperties, c};
  cb->get_properties = {GetProperties, c};
  return 1;
}

}  // namespace

// A failure leaves address_ empty, which ready() reports, and starts no thread.
TestSessionManager::TestSessionManager() {
  // The library's own handlers end the process when a client goes away.
  IceSetIOErrorHandler([](IceConn) {});
  SmsSetErrorHandler([](SmsConn, Bool, int, unsigned long, int, int, SmPointer) {});
  char error[256] = {};
  if (!SmsInitialize("kaprol-test", "1.0", NewClient, this, AnyLocalHost, sizeof error, error)) return;
  IceListenObj* objs = nullptr;
  if (!IceListenForConnections(&listenCount_, &objs, sizeof error, error)) return;
  listenObjs_ = objs;
  // Only the local socket: nothing listens on the network.
  for (int i = 0; i < listenCount_; ++i) {
    char* name = IceGetListenConnectionString(objs[i]);
    // The string starts with the transport: "local/..." matches on its first 6 characters,
    // "tcp/..." does not.
    const bool local = std::strncmp(name, "local/", 6) == 0;
    if (local) {
      IceSetHostBasedAuthProc(objs[i], AnyLocalHost);
      listenFds_.push_back(IceGetListenConnectionNumber(objs[i]));
      if (address_.empty()) address_ = name;
    } else {
      ::close(IceGetListenConnectionNumber(objs[i]));
    }
    std::free(name);
  }
  if (address_.empty() || ::pipe(wake_) != 0) {
    address_.clear();
    return;
  }
  // Started last, since Run reads listenFds_, listenObjs_ and wake_ without the lock.
  thread_ = std::thread([this] { Run(); });
}

TestSessionManager::~TestSessionManager() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    (void)!::write(wake_[1], "x", 1);
    // Run uses the pipe and the listening sockets until it ends, so they are released only after
    // the join.
    thread_.join();
  }
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
  if (listenObjs_) IceFreeListenObjs(listenCount_, static_cast<IceListenObj*>(listenObjs_));
}

void TestSessionManager::Joined(Client* c) {
  std::lock_guard<std::mutex> lock(m_);
  c->registered = true;
  clients_.push_back(c);
  changed_.notify_all();
}

void TestSessionManager::SaveDone(Client* c) {
  std::lock_guard<std::mutex> lock(m_);
  c->saved = true;
  changed_.notify_all();
}

// A departure can complete a wait: with one client saved and another not, EndSession returns true
// once the second has left.
void TestSessionManager::Left(Client* c) {
  std::lock_guard<std::mutex> lock(m_);
  std::erase(clients_, c);
  changed_.notify_all();
}

bool TestSessionManager::WaitForClients(size_t count, int failSafeMs) {
  std::unique_lock<std::mutex> lock(m_);
  return changed_.wait_for(lock, std::chrono::milliseconds(failSafeMs), [&] { return clients_.size() >= count; });
}

// Only clients in clients_ when Run sees the flag are asked, so wait for them to join first. An
// empty list does not count as done, though all_of alone would accept it.
bool TestSessionManager::EndSession(int failSafeMs) {
  {
    std::lock_guard<std::mutex> lock(m_);
    saveAsked_ = true;
  }
  (void)!::write(wake_[1], "x", 1);
  std::unique_lock<std::mutex> lock(m_);
  return changed_.wait_for(lock, std::chrono::milliseconds(failSafeMs), [&] {
    return !clients_.empty() && std::all_of(clients_.begin(), clients_.end(), [](Client* c) { return c->saved; });
  });
}

// A flag set just after the check at the top of a pass is not missed: its byte is in the pipe, so
// the poll returns at once.
void TestSessionManager::Run() {
  std::vector<IceConn> conns;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) break;
      if (saveAsked_) {
        saveAsked_ = false;
        for (Client* c : clients_) SmsSaveYourself(c->conn, SmSaveBoth, True, SmInteractStyleNone, False);
      }
    }
    // Slot 0 is the pipe, then come the listening sockets, then the connections: with one socket
    // and two connections, the latter take slots 2 and 3.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
    for (int fd : listenFds_) fds.push_back({fd, POLLIN, 0});
    for (IceConn c : conns) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) {
      char buf[16];
      (void)!::read(wake_[0], buf, sizeof buf);
    }
    auto* objs = static_cast<IceListenObj*>(listenObjs_);
    for (size_t i = 0; i < listenFds_.size(); ++i) {
      if (!fds[1 + i].revents) continue;
      // listenFds_ holds the local sockets only, so its index need not fit objs; the descriptor
      // finds the object.
      for (int k = 0; k < listenCount_; ++k) {
        if (IceGetListenConnectionNumber(objs[k]) != listenFds_[i]) continue;
        IceAcceptStatus status;
        if (IceConn c = IceAcceptConnection(objs[k], &status)) conns.push_back(c);
      }
    }
    const size_t first = 1 + listenFds_.size();
    std::vector<IceConn> closed, broken;
    for (size_t i = 0; i < conns.size(); ++i) {
      if (!fds[first + i].revents) continue;
      // m_ must not be held here: the callbacks lock it, and it is not recursive.
      const IceProcessMessagesStatus s = IceProcessMessages(conns[i], nullptr, nullptr);
      if (s == IceProcessMessagesConnectionClosed) closed.push_back(conns[i]);
      if (s == IceProcessMessagesIOError) broken.push_back(conns[i]);
    }
    // The library has already closed these; the pointers are only compared.
    for (IceConn c : closed) std::erase(conns, c);
    for (IceConn c : broken) {
      // A client killed without a goodbye.
      std::erase(conns, c);
      Client* gone = nullptr;
      {
        std::lock_guard<std::mutex> lock(m_);
        for (Client* cl : clients_)
          if (SmsGetIceConnection(cl->conn) == c) gone = cl;
        // Removed under the lock before the delete below, so that EndSession cannot read a freed
        // entry. A null gone removes nothing.
        std::erase(clients_, gone);
        changed_.notify_all();
      }
      if (gone) {
        SmsCleanUp(gone->conn);
        delete gone;
      }
      IceSetShutdownNegotiation(c, False);
      IceCloseConnection(c);
    }
  }
}
