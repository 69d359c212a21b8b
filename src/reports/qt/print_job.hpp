#pragma once
// A print job is followed through the print server until the server has taken it: a job it
// refused, stopped, held or failed is told to the user instead of being lost without a word.
#include <string>

namespace kelvo {

// What the print server says of a queue.
struct CQueueStatus {
    bool found = false;
    bool accepting = true;
    bool stopped = false;
    std::string message; // the queue's state message (the reason given by cupsreject, a backend's error)
};
CQueueStatus queueStatus(const std::string& queue);

class CPrintJobWatch {
public:
    // Made before the job is sent: notes the queue's last job of this user.
    explicit CPrintJobWatch(std::string queue);

    // Right after the job was sent (nothing else may ask the print server in between: the
    // sending's own status is read first). Follows the job for a few seconds, or until it is
    // printing for a while or done. Empty when the server took it; else the message to show,
    // naming the queue and the server's reason.
    std::string follow();

private:
    std::string queue_;
    int lastJob_ = 0;
};

} // namespace kelvo
