// Shared test fixtures: a host at power-on with the game's heaps laid out.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Host at power-on, OS started, heaps 1 and 2 created, task table empty.
class SysTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Object pool of `num` records in heap 1, every record cleared, as the drawing tests start it.
void objPoolUp(int num);

// Runs fn with OSPanic intercepted; returns the panic message, or "" if none came.
std::string catchPanic(void (*fn)(void*), void* arg);
template <typename F>
std::string catchPanic(F&& f) {
  return catchPanic([](void* p) { (*static_cast<F*>(p))(); }, &f);
}
