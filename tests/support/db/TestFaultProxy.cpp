#include "tests/support/db/TestFaultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TProxyClock = std::chrono::steady_clock;

// Bytes read from one side, due on the other at a time.
struct TProxyChunk {
  TProxyClock::time_point Due;
  std::vector<char> Bytes;
};

// One way of a relayed connection.
struct TProxyWay {
  int From = -1;
  int To = -1;
  std::deque<TProxyChunk> Held;
  bool Closed = false;  // From ended: To is shut once Held is sent
  // The client's way counts its packets: where the next packet's header
  // starts, and what of a header is split between two reads.
  bool Counts = false;
  long long Skip = 0;  // bytes of the packet under way still to pass
  std::vector<unsigned char> Header;
  // The start of the command under way, while a cut waits for its
  // statement (its length: what of the packet is to be compared).
  std::vector<unsigned char> Command;
  size_t CommandLength = 0;
  bool Cut = false;  // the command a cut waited for is in what was read
};

struct TProxyPair {
  TProxyWay Up;    // client -> server
  TProxyWay Down;  // server -> client
};

bool ProxyWriteAll(int Fd, const char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::send(Fd, Data, Size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p{Fd, POLLOUT, 0};
        ::poll(&p, 1, 1000);
        continue;
      }
      return false;
    }
    Data += n;
    Size -= size_t(n);
  }
  return true;
}

}  // namespace

class TestFaultProxy::TState {
 public:
  QString Error;
  int Port = 0;
  int TargetPort = 0;
  QString TargetHost;
  int Listener = -1;
  int Wake[2] = {-1, -1};
  std::atomic<int> LatencyMs{0};
  std::atomic<int> Commands{0};
  // From a command's packet until the first bytes of an answer reach the
  // client.
  std::atomic<bool> Waiting{false};
  std::atomic<bool> Stop{false};
  // The statement a cut waits for (empty: none), and the cuts made.
  std::mutex CutLock;
  std::string CutStatement;
  std::atomic<int> Cuts{0};
  std::thread Thread;

  void Run() {
    std::list<TProxyPair> pairs;
    while (!Stop) {
      std::vector<pollfd> fds{{Wake[0], POLLIN, 0}, {Listener, POLLIN, 0}};
      std::vector<TProxyWay*> ways;
      auto next = TProxyClock::time_point::max();
      for (TProxyPair& p : pairs)
        for (TProxyWay* w : {&p.Up, &p.Down}) {
          if (!w->Closed) {
            fds.push_back({w->From, POLLIN, 0});
            ways.push_back(w);
          }
          if (!w->Held.empty()) next = std::min(next, w->Held.front().Due);
        }
      int timeout = -1;
      if (next != TProxyClock::time_point::max())
        timeout = int(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - TProxyClock::now()).count() + 1));
      ::poll(fds.data(), nfds_t(fds.size()), timeout);
      if (fds[0].revents & POLLIN) {
        char b[64];
        (void)!::read(Wake[0], b, sizeof b);
      }
      if (fds[1].revents & POLLIN) Accept(pairs);
      const auto now = TProxyClock::now();
      for (size_t i = 0; i < ways.size(); ++i) {
        if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        TProxyWay& w = *ways[i];
        std::vector<char> bytes(65536);
        const ssize_t n = ::recv(w.From, bytes.data(), bytes.size(), 0);
        if (n <= 0) {
          w.Closed = true;
          continue;
        }
        bytes.resize(size_t(n));
        if (w.Counts) Count(w, bytes);
        if (w.Cut) {
          // The statement goes no further: the connection ends on both
          // sides, what was held for it with it.
          CutPair(pairs, w);
          break;
        }
        w.Held.push_back({now + std::chrono::milliseconds(LatencyMs.load()), std::move(bytes)});
      }
      // What is due goes on; a way whose source ended and that has sent
      // everything ends its side too; a pair with both ways done goes.
      const auto due = TProxyClock::now();
      for (auto it = pairs.begin(); it != pairs.end();) {
        bool broken = false;
        for (TProxyWay* w : {&it->Up, &it->Down}) {
          while (!w->Held.empty() && w->Held.front().Due <= due) {
            if (!ProxyWriteAll(w->To, w->Held.front().Bytes.data(), w->Held.front().Bytes.size())) broken = true;
            w->Held.pop_front();
            if (w == &it->Down) Waiting = false;
          }
        }
        const bool upDone = it->Up.Closed && it->Up.Held.empty();
        const bool downDone = it->Down.Closed && it->Down.Held.empty();
        if (broken || upDone || downDone) {
          ::close(it->Up.From);
          ::close(it->Up.To);
          it = pairs.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (TProxyPair& p : pairs) {
      ::close(p.Up.From);
      ::close(p.Up.To);
    }
  }

 private:
  void Accept(std::list<TProxyPair>& Pairs) {
    const int client = ::accept(Listener, nullptr, nullptr);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(TargetPort));
    ::inet_pton(AF_INET, TargetHost.toLatin1().constData(), &to.sin_addr);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(client);
      if (server >= 0) ::close(server);
      return;
    }
    const int one = 1;
    for (int fd : {client, server}) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    TProxyPair& p = Pairs.emplace_back();
    p.Up.From = client;
    p.Up.To = server;
    p.Up.Counts = true;
    p.Down.From = server;
    p.Down.To = client;
  }

  // Walks the client's bytes packet by packet: a 4-byte header (3 bytes of
  // length, the sequence number), then the payload.
  // A command (COM_QUERY, 0x03) whose text is the statement a cut waits
  // for marks the way Cut.
  void Count(TProxyWay& W, const std::vector<char>& Bytes) {
    size_t at = 0;
    while (at < Bytes.size()) {
      if (W.Skip > 0) {
        const size_t n = size_t(std::min<long long>(W.Skip, (long long)(Bytes.size() - at)));
        if (W.CommandLength > 0) {
          const size_t take = std::min(n, W.CommandLength - W.Command.size());
          W.Command.insert(W.Command.end(), Bytes.begin() + long(at), Bytes.begin() + long(at + take));
          if (W.Command.size() == W.CommandLength) {
            Compare(W);
            W.CommandLength = 0;
          }
        }
        W.Skip -= (long long)n;
        at += n;
        continue;
      }
      W.Header.push_back(static_cast<unsigned char>(Bytes[at++]));
      if (W.Header.size() < 4) continue;
      const long long length = W.Header[0] | (W.Header[1] << 8) | (W.Header[2] << 16);
      if (W.Header[3] == 0) {
        ++Commands;
        Waiting = true;
        const std::lock_guard<std::mutex> hold(CutLock);
        // Only a packet as long as the statement's can be it.
        if (!CutStatement.empty() && size_t(length) == CutStatement.size() + 1) {
          W.Command.clear();
          W.CommandLength = size_t(length);
        }
      }
      W.Skip = length;
      W.Header.clear();
    }
  }

  void Compare(TProxyWay& W) {
    const std::lock_guard<std::mutex> hold(CutLock);
    if (CutStatement.empty() || W.Command.empty() || W.Command[0] != 0x03) return;
    const std::string text(W.Command.begin() + 1, W.Command.end());
    if (QString::fromStdString(text).compare(QString::fromStdString(CutStatement), Qt::CaseInsensitive) != 0) return;
    CutStatement.clear();
    W.Cut = true;
  }

  void CutPair(std::list<TProxyPair>& Pairs, const TProxyWay& W) {
    for (auto it = Pairs.begin(); it != Pairs.end(); ++it)
      if (&it->Up == &W) {
        ::close(it->Up.From);
        ::close(it->Up.To);
        Pairs.erase(it);
        Waiting = false;
        ++Cuts;
        return;
      }
  }
};

TestFaultProxy::TestFaultProxy(int targetPort, const QString& targetHost) : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.TargetPort = targetPort;
  s.TargetHost = targetHost;
  if (::pipe(s.Wake) != 0) {
    s.Error = QStringLiteral("no pipe");
    return;
  }
  s.Listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = 0;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  if (s.Listener < 0 || ::bind(s.Listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(s.Listener, 16) != 0 || ::getsockname(s.Listener, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
    s.Error = QStringLiteral("cannot listen on 127.0.0.1");
    return;
  }
  s.Port = ntohs(at.sin_port);
  s.Thread = std::thread([&s] { s.Run(); });
}

TestFaultProxy::~TestFaultProxy() {
  TState& s = *FState;
  s.Stop = true;
  if (s.Wake[1] >= 0) (void)!::write(s.Wake[1], "x", 1);
  if (s.Thread.joinable()) s.Thread.join();
  for (int fd : {s.Listener, s.Wake[0], s.Wake[1]})
    if (fd >= 0) ::close(fd);
}

const QString& TestFaultProxy::Error() const { return FState->Error; }

int TestFaultProxy::Port() const { return FState->Port; }

void TestFaultProxy::SetLatency(int Ms) { FState->LatencyMs = Ms; }

int TestFaultProxy::Commands() const { return FState->Commands; }

bool TestFaultProxy::Waiting() const { return FState->Waiting; }

void TestFaultProxy::CutBefore(const QString& Statement) {
  const std::lock_guard<std::mutex> hold(FState->CutLock);
  FState->CutStatement = Statement.toStdString();
}

int TestFaultProxy::Cuts() const { return FState->Cuts; }
