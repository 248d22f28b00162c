# The microphone's resampler can be made to fail (mic_test.cpp's __wrap_soxr_process).
quiz_wrap(test_platform soxr_process)
