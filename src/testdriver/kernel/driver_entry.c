/* The test driver's kernel side: a WDM function driver for a root-enumerated
 * test device that publishes the touchpad's interface class. What it answers
 * is the answering core's; this file only moves requests, holds them, and
 * switches the interface. Kernel headers do not build as C++, hence C.
 *
 * Locks: the queue lock (one per device) and touchpad_lock (the core, global)
 * are spin locks never held together; interface_guard (passive level) may be
 * held while touchpad_lock is taken, never the other way round.
 * Every request on the touchpad device holds its remove lock until it is
 * completed, queued ones included; removal waits for them. */
#include <ntifs.h>

#include "protocol/interface_class.h"
#include "testdriver/answer_core.h"
#include "testdriver/control_protocol.h"

/* Remove-lock tag, shown as "OTdr" by the kernel debugger. The driver
 * allocates no pool of its own. */
#define OTD_TAG ((ULONG)'O' | (ULONG)'T' << 8 | (ULONG)'d' << 16 | (ULONG)'r' << 24)

/* Its own class, so an administrator can override the control device's
 * security under the class's registry key. */
static const GUID kControlDeviceClass = {0xbe430d1b, 0xd947, 0x40c7, {0x9e, 0x07, 0xa1, 0x3e, 0x58, 0x0d, 0xf0, 0x88}};

struct device_extension {
  BOOLEAN is_control;
  /* the touchpad device only: */
  DEVICE_OBJECT* self;
  DEVICE_OBJECT* lower;
  IO_REMOVE_LOCK remove_lock;
  /* The interface: its link, and whether it is switched on, changed only
   * under interface_guard (a passive-level lock: IoSetDeviceInterfaceState
   * wants PASSIVE_LEVEL). */
  KEVENT interface_guard;
  UNICODE_STRING interface_link;
  BOOLEAN started;
  BOOLEAN interface_on;
  /* Requests held or delayed, cancellable (own queue: Wine 8 lacks IoCsq*). */
  KSPIN_LOCK queue_lock;
  LIST_ENTRY queued;
  BOOLEAN queue_closed;
  /* The device's own thread answers delayed requests when due; it sleeps
   * while none waits. (A kernel timer re-armed from its own routine
   * hung Wine 8's driver host, so no timer.) */
  HANDLE answer_thread;
  KEVENT queue_changed;
  KEVENT stop;
};

/* The core's state and counts. */
static KSPIN_LOCK touchpad_lock;
/* Under touchpad_lock; whoever takes it takes its remove lock with it. */
static DEVICE_OBJECT* touchpad_device;
/* Created with the touchpad device and deleted with it, by PnP only. */
static DEVICE_OBJECT* control_device;
static GUID touchpad_interface;

static struct device_extension* extension_of(DEVICE_OBJECT* device) {
  return (struct device_extension*)device->DeviceExtension;
}

static NTSTATUS complete(IRP* irp, NTSTATUS status, ULONG_PTR information) {
  /* Pending is only ever returned by a dispatch routine, never completed. */
  if (status == STATUS_PENDING) status = STATUS_INTERNAL_ERROR;
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

/* ---- factory values from the service's Parameters key ---- */

static void read_value(HANDLE key, const WCHAR* name, void* into, ULONG size) {
  UNICODE_STRING value_name;
  UCHAR buffer[sizeof(KEY_VALUE_PARTIAL_INFORMATION) + 4 * OTD_VALUE_COUNT];
  KEY_VALUE_PARTIAL_INFORMATION* info = (KEY_VALUE_PARTIAL_INFORMATION*)buffer;
  ULONG got = 0;
  RtlInitUnicodeString(&value_name, name);
  if (!NT_SUCCESS(ZwQueryValueKey(key, &value_name, KeyValuePartialInformation, info, sizeof(buffer), &got))) return;
  if (info->DataLength == size) RtlCopyMemory(into, info->Data, size);
}

/* The service's key, kept from DriverEntry: each new device starts afresh from it. */
static WCHAR service_key_path[256];
static UNICODE_STRING service_key = {0, sizeof(service_key_path), service_key_path};

/* PASSIVE_LEVEL. Values an administrator put there stand for another
 * firmware; without them the device starts from the model's factory values. */
static void load_factory(void) {
  struct otd_factory factory;
  WCHAR path[300];
  UNICODE_STRING parameters = {0, sizeof(path), path};
  OBJECT_ATTRIBUTES attributes;
  HANDLE key;
  KIRQL irql;
  otd_default_factory(&factory);
  RtlCopyUnicodeString(&parameters, &service_key);
  if (NT_SUCCESS(RtlAppendUnicodeToString(&parameters, L"\\Parameters"))) {
    InitializeObjectAttributes(&attributes, &parameters, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
    if (NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes))) {
      read_value(key, L"FactoryValues", factory.values, sizeof(factory.values));
      read_value(key, L"TPUISupportFunction", &factory.tp_ui_support_function, sizeof(ULONG));
      read_value(key, L"PSUISupportFunction", &factory.ps_ui_support_function, sizeof(ULONG));
      ZwClose(key);
    }
  }
  KeAcquireSpinLock(&touchpad_lock, &irql);
  otd_reset(&factory);
  KeReleaseSpinLock(&touchpad_lock, irql);
}

/* ---- the touchpad device, taken from a control request ---- */

/* The touchpad device with its remove lock held, or NULL when there is none
 * or it is going away. */
static struct device_extension* take_touchpad(void* tag) {
  struct device_extension* extension = NULL;
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  if (touchpad_device && NT_SUCCESS(IoAcquireRemoveLock(&extension_of(touchpad_device)->remove_lock, tag)))
    extension = extension_of(touchpad_device);
  KeReleaseSpinLock(&touchpad_lock, irql);
  return extension;
}

/* PASSIVE_LEVEL, with the remove lock held or from PnP: the interface is on
 * while the device is started and the touchpad plugged. */
static void update_interface(struct device_extension* extension) {
  BOOLEAN wanted;
  KIRQL irql;
  KeEnterCriticalRegion();
  KeWaitForSingleObject(&extension->interface_guard, Executive, KernelMode, FALSE, NULL);
  KeAcquireSpinLock(&touchpad_lock, &irql);
  wanted = extension->started && otd_plugged();
  KeReleaseSpinLock(&touchpad_lock, irql);
  if (wanted != extension->interface_on && extension->interface_link.Buffer &&
      NT_SUCCESS(IoSetDeviceInterfaceState(&extension->interface_link, wanted)))
    extension->interface_on = wanted;
  KeSetEvent(&extension->interface_guard, IO_NO_INCREMENT, FALSE);
  KeLeaveCriticalRegion();
}

static void set_started(struct device_extension* extension, BOOLEAN started) {
  KeEnterCriticalRegion();
  KeWaitForSingleObject(&extension->interface_guard, Executive, KernelMode, FALSE, NULL);
  extension->started = started;
  KeSetEvent(&extension->interface_guard, IO_NO_INCREMENT, FALSE);
  KeLeaveCriticalRegion();
  update_interface(extension);
}

/* ---- held and delayed requests: a cancel-safe queue ----
 * A queued request has its cancel routine set; whoever clears it
 * (IoSetCancelRoutine returning non-NULL) takes the request out and
 * completes it; otherwise the cancel routine, already running, does.
 * DriverContext[0] holds the interrupt time a delayed request is due at,
 * 0 for a held one. */

#define DUE_TIME(irp) ((ULONG64)(ULONG_PTR)(irp)->Tail.Overlay.DriverContext[0])

static void note_left(BOOLEAN cancelled) {
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  otd_note_held(-1);
  if (cancelled) otd_note_cancelled();
  KeReleaseSpinLock(&touchpad_lock, irql);
}

/* A request taken out of the queue: completed, and its remove lock released. */
static void finish(struct device_extension* extension, IRP* irp, NTSTATUS status, ULONG_PTR information) {
  complete(irp, status, information);
  IoReleaseRemoveLock(&extension->remove_lock, irp);
}

static void NTAPI cancel_queued(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  KIRQL irql;
  IoReleaseCancelSpinLock(irp->CancelIrql);
  KeAcquireSpinLock(&extension->queue_lock, &irql);
  RemoveEntryList(&irp->Tail.Overlay.ListEntry);
  KeReleaseSpinLock(&extension->queue_lock, irql);
  note_left(TRUE);
  finish(extension, irp, STATUS_CANCELLED, 0);
}

/* Under the queue lock: when the earliest delayed request is due, 0 for none. */
static ULONG64 earliest_due(struct device_extension* extension) {
  LIST_ENTRY* entry;
  ULONG64 earliest = 0;
  for (entry = extension->queued.Flink; entry != &extension->queued; entry = entry->Flink) {
    ULONG64 due = DUE_TIME(CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry));
    if (due && (!earliest || due < earliest)) earliest = due;
  }
  return earliest;
}

/* Queues a request marked pending. STATUS_PENDING when queued; otherwise
 * the status to complete it with now (cancelled already, or the queue closed). */
static NTSTATUS enqueue(struct device_extension* extension, IRP* irp, ULONG delay_ms) {
  KIRQL irql;
  irp->Tail.Overlay.DriverContext[0] = (void*)(ULONG_PTR)(delay_ms ? KeQueryInterruptTime() + 10000ull * delay_ms : 0);
  KeAcquireSpinLock(&extension->queue_lock, &irql);
  if (extension->queue_closed) {
    KeReleaseSpinLock(&extension->queue_lock, irql);
    return STATUS_DEVICE_NOT_CONNECTED;
  }
  InsertTailList(&extension->queued, &irp->Tail.Overlay.ListEntry);
  IoSetCancelRoutine(irp, cancel_queued);
  if (irp->Cancel && IoSetCancelRoutine(irp, NULL)) {
    /* cancelled before the routine was set: nobody else completes it */
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    KeReleaseSpinLock(&extension->queue_lock, irql);
    return STATUS_CANCELLED;
  }
  if (delay_ms) KeSetEvent(&extension->queue_changed, IO_NO_INCREMENT, FALSE);
  KeReleaseSpinLock(&extension->queue_lock, irql);
  return STATUS_PENDING;
}

enum take_which { TAKE_ALL, TAKE_FILE, TAKE_DUE };

/* Takes out the requests that match into `taken`; those being cancelled are
 * left to their cancel routine. */
static void take(struct device_extension* extension, enum take_which which, FILE_OBJECT* file, LIST_ENTRY* taken) {
  LIST_ENTRY* entry;
  ULONG64 now = which == TAKE_DUE ? KeQueryInterruptTime() : 0;
  KIRQL irql;
  InitializeListHead(taken);
  KeAcquireSpinLock(&extension->queue_lock, &irql);
  for (entry = extension->queued.Flink; entry != &extension->queued;) {
    IRP* irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
    ULONG64 due = DUE_TIME(irp);
    entry = entry->Flink;
    if (which == TAKE_FILE && IoGetCurrentIrpStackLocation(irp)->FileObject != file) continue;
    if (which == TAKE_DUE && (!due || due > now)) continue;
    if (!IoSetCancelRoutine(irp, NULL)) continue;
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    InsertTailList(taken, &irp->Tail.Overlay.ListEntry);
  }
  KeReleaseSpinLock(&extension->queue_lock, irql);
}

/* Completes the requests that match with a status. */
static void end_queued(struct device_extension* extension, enum take_which which, FILE_OBJECT* file, NTSTATUS status) {
  LIST_ENTRY taken;
  take(extension, which, file, &taken);
  while (!IsListEmpty(&taken)) {
    IRP* irp = CONTAINING_RECORD(RemoveHeadList(&taken), IRP, Tail.Overlay.ListEntry);
    note_left(status == STATUS_CANCELLED);
    finish(extension, irp, status, 0);
  }
}

static struct otd_outcome answer_now(IRP* irp) {
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  struct otd_outcome outcome;
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  outcome = otd_answer_now(stack->Parameters.DeviceIoControl.IoControlCode, irp->AssociatedIrp.SystemBuffer,
                           stack->Parameters.DeviceIoControl.InputBufferLength,
                           stack->Parameters.DeviceIoControl.OutputBufferLength);
  KeReleaseSpinLock(&touchpad_lock, irql);
  return outcome;
}

/* The delayed requests now due are answered. */
static void answer_due(struct device_extension* extension) {
  LIST_ENTRY taken;
  take(extension, TAKE_DUE, NULL, &taken);
  while (!IsListEmpty(&taken)) {
    IRP* irp = CONTAINING_RECORD(RemoveHeadList(&taken), IRP, Tail.Overlay.ListEntry);
    struct otd_outcome outcome = answer_now(irp);
    note_left(FALSE);
    finish(extension, irp, (NTSTATUS)outcome.status, outcome.information);
  }
}

/* The device's answering thread, at PASSIVE_LEVEL: waits until the earliest
 * delayed request is due, or the queue changes, or it is told to stop. */
static void NTAPI answer_thread(void* context) {
  struct device_extension* extension = context;
  void* events[2] = {&extension->stop, &extension->queue_changed};
  for (;;) {
    LARGE_INTEGER wait;
    ULONG64 earliest, now;
    KIRQL irql;
    NTSTATUS status;
    KeAcquireSpinLock(&extension->queue_lock, &irql);
    earliest = earliest_due(extension);
    KeReleaseSpinLock(&extension->queue_lock, irql);
    now = KeQueryInterruptTime();
    /* at least 1 ms: the clock may lag the wait a little */
    wait.QuadPart = earliest > now + 10000 ? -(LONGLONG)(earliest - now) : -10000;
    status = KeWaitForMultipleObjects(2, events, WaitAny, Executive, KernelMode, FALSE, earliest ? &wait : NULL, NULL);
    if (status == STATUS_WAIT_0) break;
    answer_due(extension);
  }
  PsTerminateSystemThread(STATUS_SUCCESS);
}

static NTSTATUS start_answer_thread(struct device_extension* extension) {
  OBJECT_ATTRIBUTES attributes;
  KeInitializeEvent(&extension->queue_changed, SynchronizationEvent, FALSE);
  KeInitializeEvent(&extension->stop, NotificationEvent, FALSE);
  InitializeObjectAttributes(&attributes, NULL, OBJ_KERNEL_HANDLE, NULL, NULL);
  return PsCreateSystemThread(&extension->answer_thread, SYNCHRONIZE, &attributes, NULL, NULL, answer_thread,
                              extension);
}

/* PASSIVE_LEVEL: the thread has ended; it touches the device no more. */
static void stop_answer_thread(struct device_extension* extension) {
  if (!extension->answer_thread) return;
  KeSetEvent(&extension->stop, IO_NO_INCREMENT, FALSE);
  ZwWaitForSingleObject(extension->answer_thread, FALSE, NULL);
  ZwClose(extension->answer_thread);
  extension->answer_thread = NULL;
}

/* PASSIVE_LEVEL, at removal: nothing is queued any more, what was queued is
 * ended, and the answering thread has stopped. */
static void close_queue(struct device_extension* extension) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->queue_lock, &irql);
  extension->queue_closed = TRUE;
  KeReleaseSpinLock(&extension->queue_lock, irql);
  end_queued(extension, TAKE_ALL, NULL, STATUS_DEVICE_NOT_CONNECTED);
  stop_answer_thread(extension);
}

/* ---- the touchpad interface ---- */

static NTSTATUS touchpad_request(struct device_extension* extension, IRP* irp) {
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  struct otd_outcome outcome;
  NTSTATUS status;
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  outcome = otd_receive(stack->Parameters.DeviceIoControl.IoControlCode, irp->AssociatedIrp.SystemBuffer,
                        stack->Parameters.DeviceIoControl.InputBufferLength,
                        stack->Parameters.DeviceIoControl.OutputBufferLength);
  if (outcome.handling != OTD_COMPLETE) otd_note_held(1);
  KeReleaseSpinLock(&touchpad_lock, irql);
  if (outcome.handling == OTD_COMPLETE) {
    status = complete(irp, (NTSTATUS)outcome.status, outcome.information);
    IoReleaseRemoveLock(&extension->remove_lock, irp);
    return status;
  }
  /* The core caps the delay; a held request waits for its cancel. */
  IoMarkIrpPending(irp);
  status = enqueue(extension, irp, outcome.handling == OTD_DELAY ? (outcome.delay_ms ? outcome.delay_ms : 1) : 0);
  if (status != STATUS_PENDING) {
    note_left(status == STATUS_CANCELLED);
    finish(extension, irp, status, 0);
  }
  return STATUS_PENDING;
}

/* ---- handle counts: opens and closes of the touchpad interface, for tests
 * that an application keeps one handle. Interlocked: creates and closes run
 * at PASSIVE_LEVEL on any processor, and the status reads them as they are. ---- */

static volatile LONG touchpad_creates;
static volatile LONG touchpad_closes;

static void note_handle(volatile LONG* count) { InterlockedIncrement(count); }

static void read_handle_counts(struct otd_status* status) {
  status->creates = (uint32_t)InterlockedCompareExchange(&touchpad_creates, 0, 0);
  status->closes = (uint32_t)InterlockedCompareExchange(&touchpad_closes, 0, 0);
}

/* ---- the control device: administrators and the system only ---- */

static NTSTATUS control_request(IRP* irp) {
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
  ULONG in_length = stack->Parameters.DeviceIoControl.InputBufferLength;
  ULONG out_length = stack->Parameters.DeviceIoControl.OutputBufferLength;
  void* buffer = irp->AssociatedIrp.SystemBuffer;
  KIRQL irql;
  if (code == OTD_IOCTL_STATUS) {
    if (!buffer || out_length < sizeof(struct otd_status)) return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
    KeAcquireSpinLock(&touchpad_lock, &irql);
    otd_read_status(buffer);
    KeReleaseSpinLock(&touchpad_lock, irql);
    read_handle_counts(buffer);
    return complete(irp, STATUS_SUCCESS, sizeof(struct otd_status));
  }
  if (code == OTD_IOCTL_CONTROL) {
    struct otd_control control;
    struct device_extension* touchpad;
    BOOLEAN was_plugged, plugged;
    NTSTATUS status;
    if (!buffer || in_length < sizeof(control)) return complete(irp, STATUS_INVALID_PARAMETER, 0);
    RtlCopyMemory(&control, buffer, sizeof(control));
    touchpad = take_touchpad(irp);
    KeAcquireSpinLock(&touchpad_lock, &irql);
    was_plugged = (BOOLEAN)otd_plugged();
    status = (NTSTATUS)otd_apply_control(&control);
    plugged = (BOOLEAN)otd_plugged();
    KeReleaseSpinLock(&touchpad_lock, irql);
    if (touchpad) {
      /* unplugged: what was held is lost with the device */
      if (was_plugged && !plugged) end_queued(touchpad, TAKE_ALL, NULL, STATUS_DEVICE_NOT_CONNECTED);
      if (was_plugged != plugged) update_interface(touchpad);
      IoReleaseRemoveLock(&touchpad->remove_lock, irp);
    }
    return complete(irp, status, 0);
  }
  return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
}

typedef NTSTATUS(NTAPI* create_device_secure_routine)(DRIVER_OBJECT* driver, ULONG extension_size, UNICODE_STRING* name,
                                                      DEVICE_TYPE type, ULONG characteristics, BOOLEAN exclusive,
                                                      const UNICODE_STRING* sddl, const GUID* class_guid,
                                                      DEVICE_OBJECT** device);

/* The system and the administrators get all access, nobody else any: the
 * DACL the SDDL names, for a kernel that does not export
 * IoCreateDeviceSecure (it comes from a static library there). */
static NTSTATUS restrict_to_administrators(DEVICE_OBJECT* device) {
  static const ULONG kSystem[] = {0x00000101, 0x05000000, 18};              /* S-1-5-18 */
  static const ULONG kAdministrators[] = {0x00000201, 0x05000000, 32, 544}; /* S-1-5-32-544 */
  SECURITY_DESCRIPTOR descriptor;
  ULONG acl_buffer[32];
  ACL* acl = (ACL*)acl_buffer;
  HANDLE handle;
  NTSTATUS status;
  status = RtlCreateSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  if (NT_SUCCESS(status)) status = RtlCreateAcl(acl, sizeof(acl_buffer), ACL_REVISION);
  if (NT_SUCCESS(status)) status = RtlAddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, (PSID)kSystem);
  if (NT_SUCCESS(status)) status = RtlAddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, (PSID)kAdministrators);
  if (NT_SUCCESS(status)) status = RtlSetDaclSecurityDescriptor(&descriptor, TRUE, acl, FALSE);
  if (NT_SUCCESS(status))
    status = ObOpenObjectByPointer(device, OBJ_KERNEL_HANDLE, NULL, WRITE_DAC, NULL, KernelMode, &handle);
  if (!NT_SUCCESS(status)) return status;
  status = ZwSetSecurityObject(handle, DACL_SECURITY_INFORMATION, &descriptor);
  ZwClose(handle);
  return status;
}

/* PASSIVE_LEVEL. Without a control device the tests cannot steer the
 * driver, but nothing is opened to everyone instead. */
static void create_control_device(DRIVER_OBJECT* driver) {
  UNICODE_STRING name, link, sddl, routine_name;
  DEVICE_OBJECT* device = NULL;
  create_device_secure_routine create_secure;
  NTSTATUS status;
  RtlInitUnicodeString(&name, OTD_CONTROL_DEVICE_NAME);
  RtlInitUnicodeString(&link, OTD_CONTROL_LINK_NAME);
  RtlInitUnicodeString(&sddl, OTD_CONTROL_DEVICE_SDDL);
  RtlInitUnicodeString(&routine_name, L"IoCreateDeviceSecure");
  create_secure = (create_device_secure_routine)MmGetSystemRoutineAddress(&routine_name);
  if (create_secure) {
    status = create_secure(driver, sizeof(struct device_extension), &name, FILE_DEVICE_UNKNOWN, FILE_DEVICE_SECURE_OPEN,
                           FALSE, &sddl, &kControlDeviceClass, &device);
  } else {
    status = IoCreateDevice(driver, sizeof(struct device_extension), &name, FILE_DEVICE_UNKNOWN,
                            FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (NT_SUCCESS(status)) {
      status = restrict_to_administrators(device);
      if (!NT_SUCCESS(status)) IoDeleteDevice(device);
    }
  }
  if (!NT_SUCCESS(status)) return;
  RtlZeroMemory(device->DeviceExtension, sizeof(struct device_extension));
  extension_of(device)->is_control = TRUE;
  if (!NT_SUCCESS(IoCreateSymbolicLink(&link, &name))) {
    IoDeleteDevice(device);
    return;
  }
  device->Flags |= DO_BUFFERED_IO;
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  control_device = device;
}

static void delete_control_device(void) {
  UNICODE_STRING link;
  if (!control_device) return;
  RtlInitUnicodeString(&link, OTD_CONTROL_LINK_NAME);
  IoDeleteSymbolicLink(&link);
  IoDeleteDevice(control_device);
  control_device = NULL;
}

/* ---- dispatch ----
 * The control device has no remove lock: what it reaches of the touchpad
 * device it reaches through take_touchpad. */

static NTSTATUS WINAPI dispatch_create(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  NTSTATUS status = STATUS_SUCCESS;
  KIRQL irql;
  if (extension->is_control) return complete(irp, STATUS_SUCCESS, 0);
  status = IoAcquireRemoveLock(&extension->remove_lock, irp);
  if (!NT_SUCCESS(status)) return complete(irp, status, 0);
  KeAcquireSpinLock(&touchpad_lock, &irql);
  if (!otd_open_allowed()) status = STATUS_NO_SUCH_DEVICE;
  KeReleaseSpinLock(&touchpad_lock, irql);
  if (NT_SUCCESS(status)) note_handle(&touchpad_creates);
  complete(irp, status, 0);
  IoReleaseRemoveLock(&extension->remove_lock, irp);
  return status;
}

static NTSTATUS WINAPI dispatch_cleanup(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  /* the handle is closing: what it still waits for is cancelled */
  if (!extension->is_control && NT_SUCCESS(IoAcquireRemoveLock(&extension->remove_lock, irp))) {
    end_queued(extension, TAKE_FILE, IoGetCurrentIrpStackLocation(irp)->FileObject, STATUS_CANCELLED);
    IoReleaseRemoveLock(&extension->remove_lock, irp);
  }
  return complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI dispatch_close(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  /* a close always succeeds, also after removal */
  if (!extension->is_control) note_handle(&touchpad_closes);
  if (extension->is_control || !NT_SUCCESS(IoAcquireRemoveLock(&extension->remove_lock, irp)))
    return complete(irp, STATUS_SUCCESS, 0);
  /* Windows closes a file once all its requests have ended, so this finds
   * none; Wine 8 sends no cleanup, and closes while requests still wait. */
  end_queued(extension, TAKE_FILE, IoGetCurrentIrpStackLocation(irp)->FileObject, STATUS_CANCELLED);
  complete(irp, STATUS_SUCCESS, 0);
  IoReleaseRemoveLock(&extension->remove_lock, irp);
  return STATUS_SUCCESS;
}

static NTSTATUS WINAPI dispatch_device_control(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  NTSTATUS status;
  if (extension->is_control) return control_request(irp);
  status = IoAcquireRemoveLock(&extension->remove_lock, irp);
  if (!NT_SUCCESS(status)) return complete(irp, status, 0);
  return touchpad_request(extension, irp);
}

static NTSTATUS WINAPI lower_done(DEVICE_OBJECT* device, IRP* irp, void* event) {
  (void)device;
  (void)irp;
  KeSetEvent((KEVENT*)event, IO_NO_INCREMENT, FALSE);
  return STATUS_MORE_PROCESSING_REQUIRED;
}

/* Sends an IRP down and waits for it by hand: Wine 8 lacks IoForwardIrpSynchronously. */
static NTSTATUS forward_and_wait(DEVICE_OBJECT* lower, IRP* irp) {
  KEVENT event;
  NTSTATUS status;
  KeInitializeEvent(&event, NotificationEvent, FALSE);
  IoCopyCurrentIrpStackLocationToNext(irp);
  IoSetCompletionRoutine(irp, lower_done, &event, TRUE, TRUE, TRUE);
  status = IoCallDriver(lower, irp);
  if (status == STATUS_PENDING) {
    KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, NULL);
    status = irp->IoStatus.Status;
  }
  return status;
}

static NTSTATUS pass_down(struct device_extension* extension, IRP* irp) {
  NTSTATUS status;
  IoSkipCurrentIrpStackLocation(irp);
  status = IoCallDriver(extension->lower, irp);
  IoReleaseRemoveLock(&extension->remove_lock, irp);
  return status;
}

/* The device goes away: no control reaches it from now on, nothing new is
 * queued, what was queued ends, and the interface is off. */
static void forget_touchpad(struct device_extension* extension) {
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  if (touchpad_device == extension->self) touchpad_device = NULL;
  KeReleaseSpinLock(&touchpad_lock, irql);
  close_queue(extension);
  set_started(extension, FALSE);
}

static NTSTATUS WINAPI dispatch_pnp(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  NTSTATUS status;
  if (extension->is_control) return complete(irp, irp->IoStatus.Status, irp->IoStatus.Information);
  status = IoAcquireRemoveLock(&extension->remove_lock, irp);
  if (!NT_SUCCESS(status)) return complete(irp, status, 0);
  switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
      status = forward_and_wait(extension->lower, irp);
      if (NT_SUCCESS(status)) set_started(extension, TRUE);
      complete(irp, status, 0);
      IoReleaseRemoveLock(&extension->remove_lock, irp);
      return status;
    case IRP_MN_SURPRISE_REMOVAL:
      forget_touchpad(extension);
      irp->IoStatus.Status = STATUS_SUCCESS;
      return pass_down(extension, irp);
    case IRP_MN_STOP_DEVICE:
      set_started(extension, FALSE);
      irp->IoStatus.Status = STATUS_SUCCESS;
      return pass_down(extension, irp);
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
      irp->IoStatus.Status = STATUS_SUCCESS;
      return pass_down(extension, irp);
    case IRP_MN_REMOVE_DEVICE: {
      DEVICE_OBJECT* lower = extension->lower;
      forget_touchpad(extension);
      /* every other request, queued ones and controls on the way included, has ended */
      IoReleaseRemoveLockAndWait(&extension->remove_lock, irp);
      irp->IoStatus.Status = STATUS_SUCCESS;
      IoSkipCurrentIrpStackLocation(irp);
      status = IoCallDriver(lower, irp);
      IoDetachDevice(lower);
      RtlFreeUnicodeString(&extension->interface_link);
      delete_control_device();
      IoDeleteDevice(device);
      return status;
    }
    default:
      return pass_down(extension, irp);
  }
}

static NTSTATUS WINAPI dispatch_power(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  NTSTATUS status;
  PoStartNextPowerIrp(irp);
  if (extension->is_control) return complete(irp, STATUS_SUCCESS, 0);
  status = IoAcquireRemoveLock(&extension->remove_lock, irp);
  if (!NT_SUCCESS(status)) return complete(irp, status, 0);
  IoSkipCurrentIrpStackLocation(irp);
  status = PoCallDriver(extension->lower, irp);
  IoReleaseRemoveLock(&extension->remove_lock, irp);
  return status;
}

static NTSTATUS WINAPI add_device(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo) {
  DEVICE_OBJECT* device;
  struct device_extension* extension;
  NTSTATUS status;
  if (touchpad_device) return STATUS_DEVICE_ALREADY_ATTACHED; /* one touchpad */
  status = IoCreateDevice(driver, sizeof(struct device_extension), NULL, FILE_DEVICE_UNKNOWN, FILE_DEVICE_SECURE_OPEN,
                          FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  extension = extension_of(device);
  RtlZeroMemory(extension, sizeof(*extension));
  extension->self = device;
  IoInitializeRemoveLock(&extension->remove_lock, OTD_TAG, 0, 0);
  KeInitializeEvent(&extension->interface_guard, SynchronizationEvent, TRUE);
  KeInitializeSpinLock(&extension->queue_lock);
  InitializeListHead(&extension->queued);
  extension->lower = IoAttachDeviceToDeviceStack(device, pdo);
  if (!extension->lower) {
    IoDeleteDevice(device);
    return STATUS_NO_SUCH_DEVICE;
  }
  status = IoRegisterDeviceInterface(pdo, &touchpad_interface, NULL, &extension->interface_link);
  if (NT_SUCCESS(status)) {
    status = start_answer_thread(extension);
    if (!NT_SUCCESS(status)) RtlFreeUnicodeString(&extension->interface_link);
  }
  if (!NT_SUCCESS(status)) {
    IoDetachDevice(extension->lower);
    IoDeleteDevice(device);
    return status;
  }
  load_factory(); /* a device installed again is a new touchpad */
  if (!control_device) create_control_device(driver);
  device->Flags |= DO_BUFFERED_IO;
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  {
    KIRQL irql;
    KeAcquireSpinLock(&touchpad_lock, &irql);
    touchpad_device = device;
    KeReleaseSpinLock(&touchpad_lock, irql);
  }
  return STATUS_SUCCESS;
}

static void WINAPI driver_unload(DRIVER_OBJECT* driver) {
  (void)driver;
  delete_control_device();
}

NTSTATUS WINAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* key) {
  UNICODE_STRING class_text;
  NTSTATUS status;
  RtlInitUnicodeString(&class_text, ORVANE_TOUCHPAD_INTERFACE_CLASS_W);
  status = RtlGUIDFromString(&class_text, &touchpad_interface);
  if (!NT_SUCCESS(status)) return status;
  KeInitializeSpinLock(&touchpad_lock);
  RtlCopyUnicodeString(&service_key, key);
  load_factory();
  driver->MajorFunction[IRP_MJ_CREATE] = dispatch_create;
  driver->MajorFunction[IRP_MJ_CLEANUP] = dispatch_cleanup;
  driver->MajorFunction[IRP_MJ_CLOSE] = dispatch_close;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatch_device_control;
  driver->MajorFunction[IRP_MJ_PNP] = dispatch_pnp;
  driver->MajorFunction[IRP_MJ_POWER] = dispatch_power;
  driver->DriverExtension->AddDevice = add_device;
  driver->DriverUnload = driver_unload;
  return STATUS_SUCCESS;
}
