/*
 * Keeps the server's keep-alive and time-out settings. The floor is applied when
 * receiveTimeoutSeconds reads them, while setIntervals only logs a window that is too short.
 */
#include "net/OVClient.h"

#include <algorithm>

#include "core/OVLog.h"
#include "net/CMNNetMessage.h"

void OVClient::setIntervals(uint32_t keepAlive, uint32_t timeout, uint32_t count) {
    keepAliveInterval = keepAlive;
    timeoutInterval = timeout;
    timeoutCount = count;
    const double window = static_cast<double>(timeout) * count;
    // For example, timeout 5 and count 2 give a 10 s window; it is logged, and 15 s is used.
    if (timeout != 0 && window < kMinReceiveTimeoutSeconds) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClient::setIntervals server time-out [%u]s x [%u] raised to [%u]s",
                        timeout, count, kMinReceiveTimeoutSeconds);
    }
}

double OVClient::receiveTimeoutSeconds() const {
    return std::max(static_cast<double>(timeoutInterval) * timeoutCount,
                    static_cast<double>(kMinReceiveTimeoutSeconds));
}
