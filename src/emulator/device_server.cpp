#include "emulator/device_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

DeviceServer::~DeviceServer() {
  graceTimer_.disconnect();
  Unplug();
}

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
  if (closed->Started()) Admit(closed->Peer());
  if (listener_ && !listenWatch_.connected() && sessions_.size() < settings_.limits.total) WatchListener();
}

bool DeviceServer::GivesUpRoom(uint64_t session, bool requestSentAhead) {
  const auto found = sessions_.find(session);
  if (found == sessions_.end()) return false;
  const uid_t peer = found->second->Peer();
  size_t staying = 0;
  for (const auto& [id, other] : sessions_) {
    staying += other->Started() && other->Peer() == peer && !other->Leaving();
  }
  if (!GivesUpRoomAfterAnswer(settings_.limits, staying, OldestWaiting(peer) != nullptr, requestSentAhead)) {
    return false;
  }
  ++shed_;
  Log("connection " + std::to_string(session) + ": closes after its answer to make room (user " + std::to_string(peer) +
      " waits at its limit of " + std::to_string(settings_.limits.perUser) + ")");
  return true;
}

void DeviceServer::SessionServed(uint64_t session) {
  const auto found = sessions_.find(session);
  if (found != sessions_.end()) Admit(found->second->Peer());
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
  sessions_.emplace(id, std::make_shared<ClientSession>(*this, id, std::move(fd), *peer, settings_.sessionLimits));
  LogVerbose("connection " + std::to_string(id) + " opened");
  Admit(*peer);
}

size_t DeviceServer::Started(uid_t peer) const {
  size_t count = 0;
  for (const auto& [id, session] : sessions_) count += session->Started() && session->Peer() == peer;
  return count;
}

std::shared_ptr<ClientSession> DeviceServer::OldestWaiting(uid_t peer) const {
  for (const auto& [id, session] : sessions_) {
    if (!session->Started() && session->Peer() == peer) return session;
  }
  return nullptr;
}

std::shared_ptr<ClientSession> DeviceServer::NextToShedOf(uid_t peer) const {
  const auto now = std::chrono::steady_clock::now();
  std::vector<Occupant> occupants;
  for (const auto& [id, session] : sessions_) {
    if (session->Peer() != peer) continue;
    const bool fresh = session->Served() == 0 && now - session->LastRequest() < kFirstRequestGrace;
    occupants.push_back({id, session->LastRequest(), session->Idle() && !fresh, session->Served()});
  }
  const auto chosen = NextToShed(occupants);
  return chosen ? sessions_.at(*chosen) : nullptr;
}

void DeviceServer::Shed(ClientSession& session, const std::string& why) {
  ++shed_;
  Log("connection " + std::to_string(session.Id()) + ": closed to make room (" + why + ")");
  session.Close();  // admits a waiting session through SessionClosed
}

// One user's idle connections (a keep-alive, a forgotten client) and busy
// ones (a crowd that asks all the time) must not keep that user's next
// request waiting: at the limit, an idle one makes room, the one served most
// first. Sessions busy with a request are never shed, so no request taken
// goes unanswered; a newcomer then waits until one of them is answered,
// which then closes for it (GivesUpRoom).
void DeviceServer::Admit(uid_t peer) {
  for (;;) {
    // In the order they came: none waits behind later ones.
    const auto waiting = OldestWaiting(peer);
    if (!waiting) return;
    if (UserMayTakeAnother(settings_.limits, Started(peer))) {
      waiting->Start();
      continue;
    }
    // A session whose peer already left (its answer perhaps still being
    // written) goes first: nobody waits for it, and it has not been noticed
    // yet only because the newcomer came first.
    std::shared_ptr<ClientSession> shed;
    for (const auto& [id, session] : sessions_) {
      if (session->Started() && session->Peer() == peer && session->PeerGone()) shed = session;
    }
    if (shed) {
      shed->Close();  // admits the waiting session through SessionClosed
      return;
    }
    shed = NextToShedOf(peer);
    if (!shed) {
      // A session still in its first-request grace may become the one to
      // shed when the grace ends, with nothing else happening by then.
      if (!graceTimer_.connected()) {
        graceTimer_ = Glib::signal_timeout().connect(
            [this, peer] {
              Admit(peer);
              return false;
            },
            static_cast<unsigned>(kFirstRequestGrace.count()));
      }
      return;
    }
    Shed(*shed, "user " + std::to_string(peer) + " at its limit of " + std::to_string(settings_.limits.perUser));
    return;
  }
}

}  // namespace touchpad_emulator
