#pragma once
// TQXTimingDevice: a chronometer to which the start-list editor can send its
// list. The editor's creator may pass one (it stays the creator's); the
// editor offers the transfer only when the device says it can receive a
// start list, connects it when it is not connected, and sends the numbers in
// start order with their start times of day in ms (an empty list of start
// times sends the numbers alone). No device is part of this program; the
// interface keeps to what the editor asks, so that a device driver can be
// added without touching the editor.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxlistunique.h"

class TQXTimingDevice {
public:
    virtual ~TQXTimingDevice() = default;

    virtual void Connect() = 0;
    virtual bool IsConnected() = 0;
    virtual bool CanReceiveStartList() = 0;
    virtual void SendStartList(const TQXListUnique<int>& numbers,
                               const TQXList2<int>& startTimes) = 0;
};
