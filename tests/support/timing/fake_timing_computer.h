#pragma once
// TFakeTimingComputer: the timing computer's side of the live feed, for the
// end-to-end tests and the README's run command. A TCP server on 127.0.0.1
// that takes the display's connections on the live port and sends each of
// them the feed lines it is given, a line feed after each.
//
// A display that connects in the middle of a race first gets the greeting
// (the lines that bring it up to date); every later line goes to every
// connection open at the time. The feed can fall (every connection closed)
// and the whole computer can go away and come back on the same port, as a
// timing computer that restarts does: the display has to reconnect by
// itself.
//
// It runs on a thread of its own, so that the thread of the display keeps
// running its event loop; nothing here needs Qt. What a display sends is
// read and dropped (the display only reads). A display that stops reading
// is dropped after a bounded wait instead of blocking the sender.

#include <memory>
#include <string>
#include <vector>

class TFakeTimingComputer {
public:
    TFakeTimingComputer();
    ~TFakeTimingComputer();
    TFakeTimingComputer(const TFakeTimingComputer&) = delete;
    TFakeTimingComputer& operator=(const TFakeTimingComputer&) = delete;

    // Listens on 127.0.0.1 at the port (0: one the system chooses). False,
    // with the reason, when the port cannot be had.
    bool Listen(int port, std::string* error = nullptr);
    // The port listened on, also while paused; 0 before Listen.
    int Port() const;

    // The lines each new connection is sent first, replacing the earlier
    // greeting.
    void SetGreeting(std::vector<std::string> lines);
    // Sends the line to every open connection; answers how many took it.
    int Send(const std::string& line);
    int Send(const std::vector<std::string>& lines);

    // The feed falls: every connection is closed, the port still listens.
    void DropClients();
    // The computer goes away: connections closed and the port refused
    // until Resume listens on it again. False when it cannot.
    void Pause();
    bool Resume();

    // Connections accepted since Listen, and those open now.
    int AcceptedCount() const;
    int ClientCount() const;

    // Closes everything; the destructor does it too.
    void Stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};
