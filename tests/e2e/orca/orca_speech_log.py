#!/usr/bin/python3
"""Starts the Orca screen reader with its speech written to its debug log only.

Usage: orca_speech_log.py LOG

No speech server is started (with one, Orca 43 stops answering after a few
keys on a machine without sound), the log is written line by line so that a
test reads each utterance as it comes, and Orca does not look for other
copies of itself, which belong to other sessions on a shared machine.
"""
import sys

from orca import debug, speech

debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
speech.init = lambda: None

from orca import orca  # noqa: E402  (after the speech stub, which it uses)

manager = orca.getSettingsManager()
manager.activate(None, {})
sys.exit(orca.main())
