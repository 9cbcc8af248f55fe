/* The test driver's own I/O controls, sent to its control device only: the
 * touchpad interface's users never see them. Shared by the driver (C), its
 * answering core (C++) and orvane-testdriver.exe. */
#ifndef ORVANE_TESTDRIVER_CONTROL_PROTOCOL_H
#define ORVANE_TESTDRIVER_CONTROL_PROTOCOL_H

#include <stdint.h>

/* \\.\OrvaneTouchpadTestControl: present while a test device is installed. */
#define OTD_CONTROL_DEVICE_NAME L"\\Device\\OrvaneTouchpadTestControl"
#define OTD_CONTROL_LINK_NAME L"\\DosDevices\\OrvaneTouchpadTestControl"
#define OTD_CONTROL_USER_PATH L"\\\\.\\OrvaneTouchpadTestControl"

/* Device type 0x2A like the touchpad's code, functions from 0x900 on,
 * buffered. The I/O manager checks the access bits against the handle: a
 * control needs a handle opened for writing, the status one for reading. */
#define OTD_READ_ACCESS 1u  /* FILE_READ_ACCESS */
#define OTD_WRITE_ACCESS 2u /* FILE_WRITE_ACCESS */
#define OTD_CODE(function, access) ((0x2Au << 16) | ((uint32_t)(access) << 14) | ((uint32_t)(function) << 2))
#define OTD_IOCTL_CONTROL OTD_CODE(0x900, OTD_READ_ACCESS | OTD_WRITE_ACCESS) /* in: struct otd_control */
#define OTD_IOCTL_STATUS OTD_CODE(0x901, OTD_READ_ACCESS)                     /* out: struct otd_status */

/* The control device is open to the system and administrators only: its
 * controls unplug, lock and hang the touchpad. */
#define OTD_CONTROL_DEVICE_SDDL L"D:P(A;;GA;;;SY)(A;;GA;;;BA)"

/* Requests are counted, and rules kept, by command in this order; a rule for
 * OTD_ANY_COMMAND holds for every command without a rule of its own. */
enum otd_command_slot {
  OTD_SLOT_SET,
  OTD_SLOT_GET,
  OTD_SLOT_DEVICE,
  OTD_SLOT_DEFAULTS,
  OTD_SLOT_FUNCTIONS,
  OTD_SLOT_UNKNOWN, /* untagged or none of the five */
  OTD_SLOT_COUNT
};
#define OTD_ANY_COMMAND OTD_SLOT_UNKNOWN

enum otd_verb {
  OTD_VERB_UNPLUG = 1,
  OTD_VERB_REPLUG,
  OTD_VERB_FAIL_OPEN,
  OTD_VERB_ALLOW_OPEN,
  OTD_VERB_ADD_RULE,
  OTD_VERB_CLEAR_RULES,
  OTD_VERB_LOCK_BIOS,
  OTD_VERB_UNLOCK_BIOS,
  OTD_VERB_TOUCHPAD_OFF,
  OTD_VERB_TOUCHPAD_ON
};

enum otd_rule_action { OTD_RULE_NONE, OTD_RULE_FAIL, OTD_RULE_DELAY, OTD_RULE_HANG };

/* A fail rule's status: an error or a warning (severity bits 10 or 11). A
 * success or informational status, STATUS_PENDING (0x103) among them, is no
 * fault: the request would end as answered, or as pending without being
 * marked so, which leaves the caller waiting forever. */
static inline int otd_is_fault_status(uint32_t status) { return (status & 0x80000000u) != 0; }

/* A delay rule waits at most this long: past the application's own abandon
 * (30 s), and short enough that nothing is held for long. */
#define OTD_LONGEST_DELAY_MS 60000u

struct otd_control {
  uint32_t verb;    /* enum otd_verb */
  uint32_t command; /* OTD_VERB_ADD_RULE: enum otd_command_slot */
  uint32_t action;  /* OTD_VERB_ADD_RULE: enum otd_rule_action */
  uint32_t status;  /* OTD_RULE_FAIL: the NTSTATUS completed with */
  uint32_t delay_ms;
};

#define OTD_VALUE_COUNT 18
#define OTD_HISTORY_LENGTH 16

struct otd_status {
  int32_t current[OTD_VALUE_COUNT]; /* what a read of the settings answers */
  int32_t defaults[OTD_VALUE_COUNT];
  uint32_t requests[OTD_SLOT_COUNT];
  uint32_t pending;   /* held or delayed now */
  uint32_t cancelled; /* completed as cancelled so far */
  uint32_t plugged;
  uint32_t fail_open;
  uint32_t bios_allows_edits;
  uint32_t rules;
  /* The commands of the latest requests, oldest first: received - 16 .. received - 1. */
  uint32_t received;
  uint8_t history[OTD_HISTORY_LENGTH]; /* enum otd_command_slot, in a ring at received % 16 */
  /* Handles of the touchpad interface opened and closed since the driver loaded. */
  uint32_t creates;
  uint32_t closes;
};

#endif
