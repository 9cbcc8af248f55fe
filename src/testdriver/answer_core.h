/* The test driver's touchpad: what it holds and how it answers, in plain
 * C++ that also builds for kernel mode (no exceptions, no allocation). The
 * driver calls it under one lock; the answers are the emulator's, as the
 * NTSTATUS values a Windows driver completes with. */
#ifndef ORVANE_TESTDRIVER_ANSWER_CORE_H
#define ORVANE_TESTDRIVER_ANSWER_CORE_H

#include <stdint.h>

#include "testdriver/control_protocol.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OTD_STATUS_SUCCESS 0x00000000u
#define OTD_STATUS_BUFFER_OVERFLOW 0x80000005u
#define OTD_STATUS_INVALID_DEVICE_REQUEST 0xC0000010u
#define OTD_STATUS_INVALID_PARAMETER 0xC000000Du
#define OTD_STATUS_ACCESS_DENIED 0xC0000022u
#define OTD_STATUS_DEVICE_NOT_CONNECTED 0xC000009Du
#define OTD_STATUS_CANCELLED 0xC0000120u

/* The firmware's side: factory values and feature masks. */
struct otd_factory {
  int32_t values[OTD_VALUE_COUNT];
  uint32_t tp_ui_support_function;
  uint32_t ps_ui_support_function;
};

/* The emulator's factory values. */
void otd_default_factory(struct otd_factory* factory);

/* Forgets everything: factory values as given, the settings they hold,
 * plugged in, no rules, no counts. */
void otd_reset(const struct otd_factory* factory);

enum otd_handling {
  OTD_COMPLETE, /* complete now with status and information */
  OTD_HOLD,     /* keep it pending until cancelled */
  OTD_DELAY     /* answer it with otd_answer_now after delay_ms */
};

struct otd_outcome {
  uint32_t handling;
  uint32_t status; /* NTSTATUS */
  uint32_t information;
  uint32_t delay_ms;
};

/* One request on the touchpad interface. Buffered I/O: the input arrives in
 * `buffer` and the answer overwrites it; `buffer` holds the larger of the two
 * lengths. Counts the request and applies the test rules. */
struct otd_outcome otd_receive(uint32_t code, uint8_t* buffer, uint32_t input_length, uint32_t output_length);

/* The touchpad's own answer, with no rule applied. */
struct otd_outcome otd_answer_now(uint32_t code, uint8_t* buffer, uint32_t input_length, uint32_t output_length);

/* Whether an open of the touchpad interface succeeds now. */
int otd_open_allowed(void);

/* A test control; returns the NTSTATUS to complete it with. */
uint32_t otd_apply_control(const struct otd_control* control);

int otd_plugged(void);
void otd_note_held(int change); /* +1 when a request is held, -1 when it leaves */
void otd_note_cancelled(void);
void otd_read_status(struct otd_status* status);

#ifdef __cplusplus
}
#endif

#endif
