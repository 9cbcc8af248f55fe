/*
 * Serves a line-based control protocol on a Unix socket from the GLib main loop and holds the
 * client side that sends one such line. A readable listener leads to accepted clients in clients_,
 * keyed by descriptor; a readable client leads to whole lines being parsed, applied to the
 * DeviceServer and answered in order. Every handler finds its client again through the descriptor,
 * so the map entry has to exist before a timer is armed, and watch and timer have to be
 * disconnected before it is erased. Start publishes the socket and Stop undoes that.
 */
#include "emulator/control_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "emulator/device_server.h"
#include "emulator/log.h"
#include "emulator/unix_socket.h"

namespace touchpad_emulator {
namespace {

// A control line longer than this is not one of ours.
constexpr size_t kMaxControlLine = 256;

// An empty optional means success, so a failing SetFailOpen gives "error the device is unplugged"
// and a successful one "ok opens fail".
std::string Reply(const std::optional<std::string>& error, const std::string& done) {
  return error ? "error " + *error : "ok " + done;
}

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a vanished reader into an
// error return where SIGPIPE would end the process. On the server's non-blocking descriptors a
// full buffer also ends the loop, so one slow client cannot hold up the main loop.
void SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a control client that does not read loses its reply
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string ApplyControl(DeviceServer& device, const ControlRequest& request) {
  using Verb = ControlRequest::Verb;
  // The BIOS verbs change only the model in memory and cannot fail, while the touchpad verbs save
  // the state file first and so may answer with an error.
  switch (request.verb) {
    case Verb::Unplug:
      device.Unplug();
      return "ok unplugged";
    case Verb::Replug:
      return Reply(device.Publish(), "replugged");
    case Verb::FailOpen:
      return Reply(device.SetFailOpen(true), "opens fail");
    case Verb::AllowOpen:
      return Reply(device.SetFailOpen(false), "opens succeed");
    case Verb::AddRule:
      // The server keeps one rule per command, so a second rule for the same command replaces the
      // first.
      device.AddRule(request.rule);
      return "ok rule added";
    case Verb::ClearRules:
      device.ClearRules();
      return "ok rules cleared";
    case Verb::LockBios:
      device.SetBiosAllowsEdits(false);
      Log("BIOS locked");
      return "ok bios locked";
    case Verb::UnlockBios:
      device.SetBiosAllowsEdits(true);
      Log("BIOS unlocked");
      return "ok bios unlocked";
    case Verb::TouchpadOff:
      return Reply(device.SetTouchpadOn(false), "touchpad off");
    case Verb::TouchpadOn:
      return Reply(device.SetTouchpadOn(true), "touchpad on");
    case Verb::Status:
      return "ok " + device.Status();
  }
  return "error unknown request";
}

// One accepted connection. Erasing it from clients_ closes the descriptor but does not by itself
// stop the two GLib sources, which is why they are disconnected separately.
struct ControlServer::Client {
  posix::UniqueFd fd;
  uid_t peer = 0;
  sigc::connection watch;
  sigc::connection idleTimer;
  // Bytes received after the last newline, waiting for the rest of their line.
  std::string pending;
  // Starts at the time of accepting, so a client that has sent nothing yet is ranked by its age.
  std::chrono::steady_clock::time_point lastLine = std::chrono::steady_clock::now();
};

ControlServer::ControlServer(std::string path, DeviceServer& device, ConnectionLimits limits)
    : path_(std::move(path)), device_(device), limits_(limits) {}

ControlServer::~ControlServer() { Stop(); }

// Can run repeatedly or without a successful Start: the destructor calls it as well, and without a
// listener it leaves the path alone.
void ControlServer::Stop() {
  watch_.disconnect();
  for (auto& [fd, client] : clients_) {
    client->watch.disconnect();
    client->idleTimer.disconnect();
  }
  clients_.clear();
  if (!listener_) return;
  listener_.Reset();
  struct stat info {};
  // Device and inode must match what Start recorded, so a socket that another process has since
  // put at this path stays. If Start could not record them, publishedFile_ is empty, the
  // comparison is false and nothing is removed.
  if (lstat(path_.c_str(), &info) == 0 && std::pair{info.st_dev, info.st_ino} == publishedFile_) {
    unlink(path_.c_str());
  }
}

std::optional<std::string> ControlServer::Start() {
  std::string error;
  listener_ = ListenAt(path_, error);
  if (!listener_) return error;
  struct stat info {};
  if (lstat(path_.c_str(), &info) == 0) publishedFile_ = {info.st_dev, info.st_ino};
  watch_ = Glib::signal_io().connect(
      [this](Glib::IOCondition) {
        OnListenerReady();
        return true;
      },
      listener_.Get(), Glib::IOCondition::IO_IN);
  Log("control socket " + path_);
  return std::nullopt;
}

void ControlServer::OnListenerReady() {
  for (;;) {
    posix::UniqueFd accepted(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted) return;
    // The number is read before the descriptor is moved into the client, because it serves as map
    // key and is captured by the handlers.
    const int fd = accepted.Get();
    const auto peer = PeerUid(fd);
    // Room is made before the total is checked. With limits of 32 in all and 8 per user, a user
    // holding 8 of 32 loses one, leaving 31, and the new connection fits.
    if (peer && IsTrustedPeer(*peer)) MakeRoomFor(*peer);
    if (!peer || !IsTrustedPeer(*peer) || clients_.size() >= limits_.total) {
      Log("refused a control connection");
      continue;
    }
    auto client = std::make_unique<Client>();
    client->fd = std::move(accepted);
    client->peer = *peer;
    client->watch = Glib::signal_io().connect(
        [this, fd](Glib::IOCondition) {
          OnClientReady(fd);
          return true;
        },
        fd, Glib::IOCondition::IO_IN | Glib::IOCondition::IO_HUP | Glib::IOCondition::IO_ERR);
    // Must come before ArmIdleTimer, which looks the client up with at() and would throw.
    clients_.emplace(fd, std::move(client));
    ArmIdleTimer(fd);
  }
}

// A control line is answered at once, so every client between lines is idle:
// at the user's limit the one idle longest makes room.
void ControlServer::MakeRoomFor(uid_t peer) {
  std::vector<Occupant> occupants;
  for (const auto& [fd, client] : clients_) {
    if (client->peer == peer) occupants.push_back({static_cast<uint64_t>(fd), client->lastLine, Activity::Idle});
  }
  if (UserMayTakeAnother(limits_, occupants.size())) return;
  if (const auto chosen = NextToShed(occupants)) {
    Log("control connection closed to make room");
    Drop(static_cast<int>(chosen->id));
  }
}

// Replaces the running timer; without the disconnect the older one would still fire and close a
// client that has just been active. It is armed on accepting and after each whole line, so bytes
// without a newline do not extend the time.
void ControlServer::ArmIdleTimer(int fd) {
  Client& client = *clients_.at(fd);
  client.idleTimer.disconnect();
  client.idleTimer = Glib::signal_timeout().connect(
      [this, fd] {
        Log("control connection idle, closing");
        Drop(fd);
        return false;
      },
      limits_.idleTimeoutMs);
}

void ControlServer::OnClientReady(int fd) {
  Client& client = *clients_.at(fd);
  char bytes[512];
  const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) return Drop(fd);
  client.pending.append(bytes, static_cast<size_t>(n));
  // One read may hold several lines or part of one: "a\nb" answers "a" and leaves "b" pending for
  // the next read.
  for (size_t end; (end = client.pending.find('\n')) != std::string::npos;) {
    const std::string line = client.pending.substr(0, end);
    client.pending.erase(0, end + 1);
    const auto parse = ParseControlLine(line);
    const std::string reply = parse.request ? ApplyControl(device_, *parse.request) : "error " + parse.error;
    Log("control: " + line + " -> " + reply);
    SendAll(fd, reply + "\n");
    client.lastLine = std::chrono::steady_clock::now();
    ArmIdleTimer(fd);
  }
  // Measured after the whole lines are taken out, so it bounds the unfinished one: 256 bytes may
  // wait for more, 257 end the connection. Drop destroys client, so nothing may use it afterwards.
  if (client.pending.size() > kMaxControlLine) Drop(fd);
}

void ControlServer::Drop(int fd) {
  auto at = clients_.find(fd);
  if (at == clients_.end()) return;
  at->second->watch.disconnect();
  at->second->idleTimer.disconnect();
  clients_.erase(at);
}

std::string SendControlLine(const std::string& path, const std::string& line) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating null must fit as well, hence >=; the copy below takes size() + 1 bytes.
  if (path.size() >= sizeof address.sun_path) return "error control socket path too long";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return std::string("error ") + std::strerror(errno);
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::string("error cannot reach ") + path + ": " + std::strerror(errno);
  }
  SendAll(fd.Get(), line + "\n");
  std::string reply;
  char byte = 0;
  while (reply.size() < 4096 && recv(fd.Get(), &byte, 1, 0) == 1 && byte != '\n') reply += byte;
  return reply.empty() ? "error no reply" : reply;
}

}  // namespace touchpad_emulator
