/* The test driver's kernel side: a WDM function driver for a root-enumerated
 * device that publishes the touchpad's interface class. What it answers is
 * the answering core's; this file only moves requests, holds them, and
 * switches the interface. Kernel headers do not build as C++, hence C. */
#include <ntddk.h>

#include "testdriver/answer_core.h"
#include "testdriver/control_protocol.h"

static const GUID kTouchpadInterface = {0x0535cf14, 0xaba0, 0x45a4, {0x83, 0x17, 0xe9, 0x17, 0x6e, 0x7a, 0x4f, 0x70}};

struct device_extension {
  BOOLEAN is_control;
  DEVICE_OBJECT* lower;
  UNICODE_STRING interface_link;
};

/* One touchpad: the core and the requests it holds are the driver's, under one lock. */
static KSPIN_LOCK touchpad_lock;
static LIST_ENTRY held_requests;
static DEVICE_OBJECT* touchpad_device;
static DEVICE_OBJECT* control_device;

static NTSTATUS complete(IRP* irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static struct device_extension* extension_of(DEVICE_OBJECT* device) {
  return (struct device_extension*)device->DeviceExtension;
}

/* ---- factory values from the service's Parameters key (set by the INF) ---- */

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

static void load_factory(void) {
  struct otd_factory factory;
  WCHAR path[512];
  UNICODE_STRING parameters = {0, sizeof(path), path};
  OBJECT_ATTRIBUTES attributes;
  HANDLE key;
  otd_default_factory(&factory);
  RtlCopyUnicodeString(&parameters, &service_key);
  RtlAppendUnicodeToString(&parameters, L"\\Parameters");
  InitializeObjectAttributes(&attributes, &parameters, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
  if (NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes))) {
    read_value(key, L"FactoryValues", factory.values, sizeof(factory.values));
    read_value(key, L"TPUISupportFunction", &factory.tp_ui_support_function, sizeof(ULONG));
    read_value(key, L"PSUISupportFunction", &factory.ps_ui_support_function, sizeof(ULONG));
    ZwClose(key);
  }
  otd_reset(&factory);
}

/* ---- held requests ---- */

static void WINAPI cancel_held(DEVICE_OBJECT* device, IRP* irp) {
  KIRQL irql;
  (void)device;
  IoReleaseCancelSpinLock(irp->CancelIrql);
  KeAcquireSpinLock(&touchpad_lock, &irql);
  RemoveEntryList(&irp->Tail.Overlay.ListEntry);
  otd_note_held(-1);
  otd_note_cancelled();
  KeReleaseSpinLock(&touchpad_lock, irql);
  complete(irp, STATUS_CANCELLED, 0);
}

/* Under the lock. */
static NTSTATUS hold(IRP* irp) {
  IoMarkIrpPending(irp);
  InsertTailList(&held_requests, &irp->Tail.Overlay.ListEntry);
  otd_note_held(1);
  IoSetCancelRoutine(irp, cancel_held);
  if (irp->Cancel && IoSetCancelRoutine(irp, NULL)) {
    /* cancelled before the routine was set: nobody else completes it */
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    otd_note_held(-1);
    otd_note_cancelled();
    irp->IoStatus.Status = STATUS_CANCELLED;
    irp->IoStatus.Information = 0;
    return STATUS_CANCELLED;
  }
  return STATUS_PENDING;
}

/* Completes the held requests of one file object (or all, for NULL) with a
 * status; those whose cancel routine already runs are left to it. */
static void release_held(FILE_OBJECT* file, NTSTATUS status, BOOLEAN count_as_cancelled) {
  LIST_ENTRY done;
  LIST_ENTRY* entry;
  KIRQL irql;
  InitializeListHead(&done);
  KeAcquireSpinLock(&touchpad_lock, &irql);
  for (entry = held_requests.Flink; entry != &held_requests;) {
    IRP* irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
    entry = entry->Flink;
    if (file && IoGetCurrentIrpStackLocation(irp)->FileObject != file) continue;
    if (!IoSetCancelRoutine(irp, NULL)) continue;
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    otd_note_held(-1);
    if (count_as_cancelled) otd_note_cancelled();
    InsertTailList(&done, &irp->Tail.Overlay.ListEntry);
  }
  KeReleaseSpinLock(&touchpad_lock, irql);
  while (!IsListEmpty(&done)) {
    IRP* irp = CONTAINING_RECORD(RemoveHeadList(&done), IRP, Tail.Overlay.ListEntry);
    complete(irp, status, 0);
  }
}

/* ---- delayed requests ---- */

struct delayed {
  PIO_WORKITEM work;
  IRP* irp;
  ULONG delay_ms;
};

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

static void WINAPI answer_later(DEVICE_OBJECT* device, void* context) {
  struct delayed* delayed = context;
  LARGE_INTEGER wait;
  struct otd_outcome outcome;
  (void)device;
  wait.QuadPart = -10000LL * delayed->delay_ms;
  KeDelayExecutionThread(KernelMode, FALSE, &wait);
  outcome = answer_now(delayed->irp);
  complete(delayed->irp, (NTSTATUS)outcome.status, outcome.information);
  IoFreeWorkItem(delayed->work);
  ExFreePool(delayed);
}

static NTSTATUS delay(DEVICE_OBJECT* device, IRP* irp, ULONG delay_ms) {
  struct delayed* delayed = ExAllocatePool(NonPagedPool, sizeof(*delayed));
  if (!delayed) return complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
  delayed->work = IoAllocateWorkItem(device);
  if (!delayed->work) {
    ExFreePool(delayed);
    return complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
  }
  delayed->irp = irp;
  delayed->delay_ms = delay_ms;
  IoMarkIrpPending(irp);
  IoQueueWorkItem(delayed->work, answer_later, DelayedWorkQueue, delayed);
  return STATUS_PENDING;
}

/* ---- the touchpad interface ---- */

static void set_interface(BOOLEAN on) {
  if (touchpad_device && extension_of(touchpad_device)->interface_link.Buffer)
    IoSetDeviceInterfaceState(&extension_of(touchpad_device)->interface_link, on);
}

static NTSTATUS touchpad_request(DEVICE_OBJECT* device, IRP* irp) {
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  struct otd_outcome outcome;
  NTSTATUS status;
  KIRQL irql;
  KeAcquireSpinLock(&touchpad_lock, &irql);
  outcome = otd_receive(stack->Parameters.DeviceIoControl.IoControlCode, irp->AssociatedIrp.SystemBuffer,
                        stack->Parameters.DeviceIoControl.InputBufferLength,
                        stack->Parameters.DeviceIoControl.OutputBufferLength);
  if (outcome.handling == OTD_HOLD) {
    status = hold(irp);
    KeReleaseSpinLock(&touchpad_lock, irql);
    if (status == STATUS_CANCELLED) IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_PENDING;
  }
  KeReleaseSpinLock(&touchpad_lock, irql);
  if (outcome.handling == OTD_DELAY) return delay(device, irp, outcome.delay_ms);
  return complete(irp, (NTSTATUS)outcome.status, outcome.information);
}

/* ---- handle counts: opens and closes of the touchpad interface, for tests
 * that an application keeps one handle. Interlocked: creates and closes run
 * at PASSIVE_LEVEL on any processor, the status read under the spin lock. ---- */

static volatile LONG touchpad_creates;
static volatile LONG touchpad_closes;

static void note_handle(volatile LONG* count) { InterlockedIncrement(count); }

static void read_handle_counts(struct otd_status* status) {
  status->creates = (uint32_t)InterlockedCompareExchange(&touchpad_creates, 0, 0);
  status->closes = (uint32_t)InterlockedCompareExchange(&touchpad_closes, 0, 0);
}

/* ---- the control device ---- */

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
    BOOLEAN was_plugged, plugged;
    NTSTATUS status;
    if (!buffer || in_length < sizeof(control)) return complete(irp, STATUS_INVALID_PARAMETER, 0);
    RtlCopyMemory(&control, buffer, sizeof(control));
    KeAcquireSpinLock(&touchpad_lock, &irql);
    was_plugged = (BOOLEAN)otd_plugged();
    status = (NTSTATUS)otd_apply_control(&control);
    plugged = (BOOLEAN)otd_plugged();
    KeReleaseSpinLock(&touchpad_lock, irql);
    if (was_plugged && !plugged) {
      /* unplugged: what was held is lost with the device */
      release_held(NULL, STATUS_DEVICE_NOT_CONNECTED, FALSE);
      set_interface(FALSE);
    } else if (!was_plugged && plugged) {
      set_interface(TRUE);
    }
    return complete(irp, status, 0);
  }
  return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
}

static void create_control_device(DRIVER_OBJECT* driver) {
  UNICODE_STRING name, link;
  DEVICE_OBJECT* device;
  RtlInitUnicodeString(&name, OTD_CONTROL_DEVICE_NAME);
  RtlInitUnicodeString(&link, OTD_CONTROL_LINK_NAME);
  if (!NT_SUCCESS(IoCreateDevice(driver, sizeof(struct device_extension), &name, FILE_DEVICE_UNKNOWN,
                                 FILE_DEVICE_SECURE_OPEN, FALSE, &device)))
    return;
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

/* ---- dispatch ---- */

static NTSTATUS WINAPI dispatch_create(DEVICE_OBJECT* device, IRP* irp) {
  NTSTATUS status = STATUS_SUCCESS;
  KIRQL irql;
  if (!extension_of(device)->is_control) {
    KeAcquireSpinLock(&touchpad_lock, &irql);
    if (!otd_open_allowed()) status = STATUS_NO_SUCH_DEVICE;
    KeReleaseSpinLock(&touchpad_lock, irql);
    if (NT_SUCCESS(status)) note_handle(&touchpad_creates);
  }
  return complete(irp, status, 0);
}

static NTSTATUS WINAPI dispatch_cleanup(DEVICE_OBJECT* device, IRP* irp) {
  /* the handle is closing: what it still waits for is cancelled */
  if (!extension_of(device)->is_control)
    release_held(IoGetCurrentIrpStackLocation(irp)->FileObject, STATUS_CANCELLED, TRUE);
  return complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI dispatch_close(DEVICE_OBJECT* device, IRP* irp) {
  if (!extension_of(device)->is_control) note_handle(&touchpad_closes);
  return complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS WINAPI dispatch_device_control(DEVICE_OBJECT* device, IRP* irp) {
  if (extension_of(device)->is_control) return control_request(irp);
  return touchpad_request(device, irp);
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

static NTSTATUS pass_down(DEVICE_OBJECT* lower, IRP* irp) {
  IoSkipCurrentIrpStackLocation(irp);
  return IoCallDriver(lower, irp);
}

static NTSTATUS WINAPI dispatch_pnp(DEVICE_OBJECT* device, IRP* irp) {
  struct device_extension* extension = extension_of(device);
  NTSTATUS status;
  if (extension->is_control) return complete(irp, irp->IoStatus.Status, irp->IoStatus.Information);
  switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
      status = forward_and_wait(extension->lower, irp);
      if (NT_SUCCESS(status) && otd_plugged()) set_interface(TRUE);
      return complete(irp, status, 0);
    case IRP_MN_SURPRISE_REMOVAL:
    case IRP_MN_STOP_DEVICE:
      set_interface(FALSE);
      irp->IoStatus.Status = STATUS_SUCCESS;
      return pass_down(extension->lower, irp);
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
      irp->IoStatus.Status = STATUS_SUCCESS;
      return pass_down(extension->lower, irp);
    case IRP_MN_REMOVE_DEVICE: {
      DEVICE_OBJECT* lower = extension->lower;
      set_interface(FALSE);
      release_held(NULL, STATUS_DEVICE_NOT_CONNECTED, FALSE);
      irp->IoStatus.Status = STATUS_SUCCESS;
      status = pass_down(lower, irp);
      IoDetachDevice(lower);
      RtlFreeUnicodeString(&extension->interface_link);
      if (touchpad_device == device) touchpad_device = NULL;
      IoDeleteDevice(device);
      if (!touchpad_device) delete_control_device();
      return status;
    }
    default:
      return pass_down(extension->lower, irp);
  }
}

static NTSTATUS WINAPI dispatch_power(DEVICE_OBJECT* device, IRP* irp) {
  PoStartNextPowerIrp(irp);
  if (extension_of(device)->is_control) return complete(irp, STATUS_SUCCESS, 0);
  IoSkipCurrentIrpStackLocation(irp);
  return PoCallDriver(extension_of(device)->lower, irp);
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
  extension->lower = IoAttachDeviceToDeviceStack(device, pdo);
  if (!extension->lower) {
    IoDeleteDevice(device);
    return STATUS_NO_SUCH_DEVICE;
  }
  status = IoRegisterDeviceInterface(pdo, &kTouchpadInterface, NULL, &extension->interface_link);
  if (!NT_SUCCESS(status)) {
    IoDetachDevice(extension->lower);
    IoDeleteDevice(device);
    return status;
  }
  load_factory(); /* a device installed again is a new touchpad */
  touchpad_device = device;
  if (!control_device) create_control_device(driver);
  device->Flags |= DO_BUFFERED_IO;
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  return STATUS_SUCCESS;
}

static void WINAPI driver_unload(DRIVER_OBJECT* driver) {
  (void)driver;
  delete_control_device();
}

NTSTATUS WINAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* key) {
  KeInitializeSpinLock(&touchpad_lock);
  InitializeListHead(&held_requests);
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
