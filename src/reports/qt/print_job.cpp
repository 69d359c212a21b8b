/*
 * Asks the local CUPS server over IPP whether a just-sent print job was taken. The watch notes
 * this user's newest job id on the queue before the job is sent; follow then reads the send status
 * left on the connection, looks for a newer job id, and polls that job's state (and the queue's
 * while it waits) until it completes, fails or seems on its way. Failure becomes a message naming
 * the queue and the server's reason. queueStatus is also used alone.
 */
#include "reports/qt/print_job.hpp"

#include "base/format.hpp"
#include "reports/reports_strings.hpp"

#include <cups/cups.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kelvo {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a job is followed: a job that waits or prints without trouble this long is on its way
// (a real printer may take minutes to finish it).
constexpr auto kFollowAtMost = 6s;
// A job that has been in the processing state this long is taken as printing normally.
constexpr auto kPrintingLongEnough = 2s;
// Pause between polls; under the 6 s cap this allows about forty polls at most.
constexpr auto kPoll = 150ms;

// First string value of the named attribute, empty when it is missing.
std::string text(ipp_t* response, const char* name)
{
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
    return s ? s : "";
}

// The state reasons of a job or queue, "none" left out.
std::string reasons(ipp_t* response, const char* name)
{
    std::string out;
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    // A missing attribute gives a count of 0 and an empty result; ["media-empty", "none"] gives
    // "media-empty".
    for (int i = 0, n = a ? ippGetCount(a) : 0; i < n; ++i) {
        const char* r = ippGetString(a, i, nullptr);
        if (!r || std::string_view(r) == "none")
            continue;
        out += out.empty() ? "" : ", ";
        out += r;
    }
    return out;
}

// Adds the user name and wanted attributes and sends to the server root; cupsDoRequest frees the
// request, so callers must not use it afterwards.
ipp_t* ask(ipp_t* request, const char* const* attributes, int count)
{
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, attributes);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // Any status above ok-conflicting-attributes is an error: the response is freed and null
    // returned, so callers treat it like no answer.
    if (response && ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

struct CJobState {
    // Set only when the server reported a job-state; false when the job is unknown or the request
    // failed.
    bool found = false;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string message; // what the printer or its backend said of the job
    std::string reasons;
};

CJobState jobState(int id)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ipp_t* response = ask(request, kWanted, 3);
    CJobState out;
    if (!response)
        return out;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        out.found = true;
        out.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
    }
    out.message = text(response, "job-printer-state-message");
    out.reasons = reasons(response, "job-state-reasons");
    ippDelete(response);
    return out;
}

// The newest job of this user on the queue, 0 when none.
int newestJob(const std::string& queue)
{
    cups_job_t* jobs = nullptr;
    // With myjobs 1 only this user's jobs count, in every state, so a job that already finished
    // still counts; a failed query gives no entries and 0.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < n; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return newest;
}

// An empty reason becomes the no-reason text; the format gets the queue first, then the reason.
std::string trouble(std::string_view format, const std::string& queue, std::string reason)
{
    if (reason.empty())
        reason = std::string(txt::kPrintNoReason);
    return formatText(format, {queue, reason});
}

} // namespace

CQueueStatus queueStatus(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                          "printer-is-accepting-jobs"};
    ipp_t* response = ask(request, kWanted, 4);
    CQueueStatus out;
    if (!response)
        return out;
    // found once the server answered without error, even if some attributes are missing.
    out.found = true;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        out.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        out.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    out.message = text(response, "printer-state-message");
    // Without a state message, the reason keywords stand in.
    if (out.message.empty())
        out.message = reasons(response, "printer-state-reasons");
    ippDelete(response);
    return out;
}

// lastJob_ is taken here, so the watch must exist before the job is sent; any higher id afterwards
// is this job.
CPrintJobWatch::CPrintJobWatch(std::string queue) : queue_(std::move(queue)), lastJob_(newestJob(queue_)) {}

std::string CPrintJobWatch::follow()
{
    // Qt's print engine sends the job and throws its answer away; the answer is still the last
    // status of this thread's print server connection.
    const ipp_status_t sent = cupsLastError();
    // Copied now because the requests below overwrite the connection's last error.
    const std::string sentText = cupsLastErrorString() ? cupsLastErrorString() : "";
    const int job = newestJob(queue_);
    // Refused when the send failed or no newer job appeared; the queue's own message is preferred
    // when it rejects jobs, otherwise the send error's text is used.
    if (sent > IPP_STATUS_OK_CONFLICTING || job <= lastJob_) {
        const CQueueStatus q = queueStatus(queue_);
        return trouble(txt::kPrintRefused, queue_, !q.accepting && !q.message.empty() ? q.message : sentText);
    }
    const auto start = Clock::now();
    // max means the job has not been seen processing yet.
    auto printingSince = Clock::time_point::max();
    for (;;) {
        const CJobState s = jobState(job);
        const std::string why = !s.message.empty() ? s.message : s.reasons;
        switch (s.state) {
        case IPP_JSTATE_COMPLETED: return {};
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED: return trouble(txt::kPrintJobFailed, queue_, why);
        case IPP_JSTATE_STOPPED: return trouble(txt::kPrintJobStopped, queue_, why);
        case IPP_JSTATE_HELD: return trouble(txt::kPrintJobHeld, queue_, why);
        // A pending job on a stopped queue would never run, so the queue is checked on each poll
        // while pending.
        case IPP_JSTATE_PENDING: {
            const CQueueStatus q = queueStatus(queue_);
            if (q.stopped)
                return trouble(txt::kPrintQueueStopped, queue_, !q.message.empty() ? q.message : why);
            break;
        }
        case IPP_JSTATE_PROCESSING:
            // min keeps the time the job was first seen processing.
            printingSince = std::min(printingSince, Clock::now());
            break;
        }
        // A failed job query also leaves found false and ends here with success.
        if (!s.found)
            return {}; // the server has forgotten it: long done
        const auto now = Clock::now();
        // Gives up without a message after 6 s overall or 2 s of processing; a job still pending
        // after 6 s counts as taken.
        if (now - start >= kFollowAtMost || (printingSince != Clock::time_point::max() &&
                                             now - printingSince >= kPrintingLongEnough))
            return {};
        std::this_thread::sleep_for(kPoll);
    }
}

} // namespace kelvo
