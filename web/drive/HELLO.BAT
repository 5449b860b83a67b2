@echo off
echo Hello from a batch file.
