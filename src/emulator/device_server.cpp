#include "emulator/device_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "emulator/log.h"
#include "emulator/state_store.h"
#include "emulator/unix_socket.h"

namespace touchpad_emulator {
namespace {

std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

DeviceServer::DeviceServer(ServerSettings settings, DeviceModel model)
    : settings_(std::move(settings)), model_(model) {}

DeviceServer::~DeviceServer() { Unplug(); }

std::optional<std::string> DeviceServer::Publish() {
  if (listener_) return std::nullopt;
  std::string error;
  listener_ = ListenAt(settings_.socketPath, error);
  if (!listener_) return error;
  published_ = true;
  publishedFile_ = FileIdentity(settings_.socketPath);
  WatchListener();
  Log("published " + settings_.socketPath);
  return std::nullopt;
}

void DeviceServer::WatchListener() {
  listenWatch_ = Glib::signal_io().connect(
      [this](Glib::IOCondition) {
        OnListenerReady();
        return true;
      },
      listener_.Get(), Glib::IOCondition::IO_IN);
}

void DeviceServer::StopListening() {
  listenWatch_.disconnect();
  listener_.Reset();
}

void DeviceServer::Unplug() {
  StopListening();
  if (published_) {
    RemoveSocketFile();
    Log("unplugged " + settings_.socketPath);
  }
  published_ = false;
  failOpen_ = false;
  auto sessions = std::move(sessions_);
  sessions_.clear();
  for (auto& [id, session] : sessions) session->Close();
}

void DeviceServer::RemoveSocketFile() {
  if (publishedFile_ && FileIdentity(settings_.socketPath) == publishedFile_) {
    unlink(settings_.socketPath.c_str());
  } else {
    Log(settings_.socketPath + " is no longer ours; left in place");
  }
  publishedFile_.reset();
}

std::optional<std::string> DeviceServer::SetFailOpen(bool fail) {
  if (!published_) return "the device is unplugged";
  failOpen_ = fail;
  if (fail) {
    // The name stays, nothing listens: a connect is refused.
    StopListening();
    Log("opens fail from now on");
    return std::nullopt;
  }
  return Publish();
}

std::optional<std::string> DeviceServer::SetTouchpadOn(bool on) {
  WritableSettings next = model_.current;
  next[0] = on ? 1 : 0;
  if (auto error = SaveState(settings_.statePath, next)) return error;
  model_.current = next;
  Log(std::string("touchpad switched ") + (on ? "on" : "off"));
  return std::nullopt;
}

std::string DeviceServer::Status() const {
  std::string text = published_ ? (failOpen_ ? "published, opens fail" : "published") : "unplugged";
  text += "; connections " + std::to_string(sessions_.size()) + "; accepted " + std::to_string(accepted_) + "; shed " +
          std::to_string(shed_) + "; requests " + std::to_string(requests_) + "; device commands " +
          std::to_string(deviceCommands_) + "; bios " + (model_.biosAllowsEdits ? "unlocked" : "locked") +
          "; touchpad " + (model_.current[0] ? "on" : "off") + "; rules " + std::to_string(rules_.size());
  return text;
}

CommandAnswer DeviceServer::Answer(uint64_t session, uint32_t controlCode, std::span<const uint8_t> input,
                                   uint32_t outputCapacity) {
  ++requests_;
  const auto command = CommandOf(input);
  CommandAnswer answer = AnswerCommand(model_, controlCode, input, outputCapacity);
  if (answer.accepted) {
    if (auto error = SaveState(settings_.statePath, *answer.accepted)) {
      Log("write not kept: " + *error);
      return {static_cast<uint32_t>(EIO), {}, std::nullopt};
    }
    model_.current = *answer.accepted;
  }
  if (answer.status == 0 && command == Command::DeviceCommand) {
    ++deviceCommands_;
    Log("device command " + std::to_string(deviceCommands_) + " received");
  }
  LogVerbose("connection " + std::to_string(session) + ": " + std::string(CommandName(command)) + " code 0x" +
             [&] {
               char hex[9];
               std::snprintf(hex, sizeof hex, "%08X", controlCode);
               return std::string(hex);
             }() +
             " in " + std::to_string(input.size()) + " out " + std::to_string(outputCapacity) + " -> " +
             (answer.status == 0 ? "ok" : std::string("errno ") + std::to_string(answer.status)));
  return answer;
}

void DeviceServer::SessionClosed(uint64_t session) {
  auto found = sessions_.find(session);
  if (found == sessions_.end()) return;
  const auto closed = found->second;  // kept until this step ends
  sessions_.erase(found);
  if (listener_ && !listenWatch_.connected() && sessions_.size() < settings_.limits.total) WatchListener();
}

void DeviceServer::SessionChanged(uint64_t session) {
  const auto found = sessions_.find(session);
  if (found != sessions_.end()) Balance(found->second->Peer());
}

// At the limit, further connections wait in the listen backlog (clients retry
// when it is full) instead of being dropped: a quick burst of writes from one
// user is then served in turn, not lost.
void DeviceServer::OnListenerReady() {
  for (;;) {
    if (sessions_.size() >= settings_.limits.total) {
      listenWatch_.disconnect();
      return;
    }
    posix::UniqueFd fd(accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) Log(std::string("accept failed: ") + std::strerror(errno));
      return;
    }
    Accept(std::move(fd));
  }
}

void DeviceServer::Accept(posix::UniqueFd fd) {
  const auto peer = PeerUid(fd.Get());
  if (!peer || !IsTrustedPeer(*peer)) {
    Log("refused a peer of uid " + (peer ? std::to_string(*peer) : std::string("unknown")));
    return;
  }
  const uint64_t id = nextSession_++;
  ++accepted_;
  const auto session = std::make_shared<ClientSession>(*this, id, std::move(fd), *peer, settings_.sessionLimits);
  sessions_.emplace(id, session);
  LogVerbose("connection " + std::to_string(id) + " opened");
  session->Start();
  Balance(*peer);
}

// A user's newest connection is always served, so that no crowd of that
// user's connections (a leaking program, keep-alives, a client that asks all
// the time) keeps the next request waiting; the others make room for it. A
// connection that never sent a whole frame goes first, then the one idle
// longest: closing them loses nothing. When every other one is busy with a
// request, the one served most closes after its answer: a request read is
// always answered, and an accepted write always kept.
void DeviceServer::Balance(uid_t peer) {
  for (;;) {
    size_t staying = 0;
    uint64_t newest = 0;
    for (const auto& [id, session] : sessions_) {
      if (session->Peer() != peer || session->Leaving()) continue;
      ++staying;
      newest = std::max(newest, id);
    }
    if (!UserOverLimit(settings_.limits, staying)) return;
    std::shared_ptr<ClientSession> gone;
    std::vector<Occupant> occupants;
    for (const auto& [id, session] : sessions_) {
      if (session->Peer() != peer || session->Leaving() || id == newest) continue;
      // Nobody waits for one whose peer already left.
      if (session->PeerGone()) gone = session;
      occupants.push_back({id, session->LastRequest(), session->Activity(), session->Served()});
    }
    if (gone) {
      gone->Close();
      continue;
    }
    const auto chosen = NextToShed(occupants);
    if (!chosen) return;  // looked at again when one reads a request or answers
    const auto session = sessions_.at(chosen->id);
    ++shed_;
    Log("connection " + std::to_string(chosen->id) + ": " +
        (chosen->afterAnswer ? "closes after its answer" : "closed") + " to make room (user " + std::to_string(peer) +
        " over its limit of " + std::to_string(settings_.limits.perUser) + ")");
    session->Leave();
  }
}

}  // namespace touchpad_emulator
