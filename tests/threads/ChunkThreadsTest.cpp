// Hosts save on one thread (autosave) while their GUI thread asks for the
// program chunk, loads banks and switches programs, and the audio thread
// plays. Every chunk a thread gets must be whole and stay as it was handed
// over until that thread asks again, whatever the other threads do.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestHost.h"

namespace {

constexpr size_t kRecord = 76;

std::string nameIn(const unsigned char* record) {
  return std::string(reinterpret_cast<const char*>(record + 4), strnlen(reinterpret_cast<const char*>(record + 4), 48));
}

int32_t int32In(const unsigned char* record, size_t offset) {
  int32_t value;
  std::memcpy(&value, record + offset, 4);
  return value;
}

// A bank whose record i is named prefix + the three-digit number i + 1.
std::vector<unsigned char> namedBank(const char* prefix, int32_t ccNumber) {
  std::vector<unsigned char> bank(128 * kRecord, 0);
  for (int i = 0; i < 128; ++i) {
    unsigned char* record = bank.data() + i * kRecord;
    const int32_t tag = 102, voices = 100;
    std::memcpy(record, &tag, 4);
    std::snprintf(reinterpret_cast<char*>(record + 4), 48, "%s%03d", prefix, i + 1);
    std::memcpy(record + 52, &ccNumber, 4);
    std::memcpy(record + 56, &voices, 4);
    record[67] = 1;
    record[68] = 1;
  }
  return bank;
}

// Whether a record is whole and belongs to preset index: its name is one of
// the names that preset can have, and its numbers are values some thread wrote.
bool recordOf(const unsigned char* record, int index) {
  char number[16];
  std::snprintf(number, sizeof(number), "%03d", index + 1);
  const std::string name = nameIn(record);
  const bool named = name == std::string(number) + " - empty preset" || name == std::string("A-") + number ||
                     name == std::string("B-") + number;
  const int32_t cc = int32In(record, 52), voices = int32In(record, 56);
  return int32In(record, 0) == 102 && named && (cc == 64 || cc == 20 || cc == 30 || cc == 40) &&
         (voices == 128 || voices == 100 || voices == 64);
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
  return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

TEST(ChunksAcrossThreads, EveryThreadGetsWholeChunksThatStayAsHandedOver) {
  TestModule module;
  TestHost host(module);
  AEffect* effect = host.effect;
  const std::vector<unsigned char> bankA = namedBank("A-", 20), bankB = namedBank("B-", 30);
  std::atomic<int> running{3};
  std::atomic<int> faults{0};
  std::string firstFault;
  std::atomic<bool> faultNoted{false};
  auto fault = [&](const std::string& what) {
    if (!faultNoted.exchange(true)) firstFault = what;
    ++faults;
  };

  // The saving thread: loads a bank now and then, and checks every bank it gets.
  std::thread saver([&] {
    for (int round = 0; round < 400; ++round) {
      if (round % 8 == 0) {
        std::vector<unsigned char> bank = round % 16 ? bankA : bankB;
        dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), bank.data());
      }
      void* data = nullptr;
      const VstIntPtr size = dispatch(effect, effGetChunk, 0, 0, &data);
      if (size != 9728 || !data) {
        fault("bank chunk of " + std::to_string(size) + " bytes");
        continue;
      }
      const std::vector<unsigned char> first(static_cast<unsigned char*>(data),
                                             static_cast<unsigned char*>(data) + size);
      for (int i = 0; i < 128; ++i) {
        if (!recordOf(first.data() + i * kRecord, i))
          fault("bank record " + std::to_string(i) + " is " + nameIn(first.data() + i * kRecord));
      }
      std::this_thread::yield();
      if (std::memcmp(first.data(), data, first.size()) != 0) fault("a bank chunk changed after it was handed over");
    }
    --running;
  });

  // The GUI thread: switches programs and asks for the current one.
  std::thread gui([&] {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
      const int program = static_cast<int>(random() % 128);
      dispatch(effect, effSetProgram, 0, program, nullptr);
      void* data = nullptr;
      const VstIntPtr size = dispatch(effect, effGetChunk, 1, 0, &data);
      if (size != 76 || !data) {
        fault("program chunk of " + std::to_string(size) + " bytes");
        continue;
      }
      unsigned char first[kRecord];
      std::memcpy(first, data, kRecord);
      if (!recordOf(first, program)) fault("program " + std::to_string(program) + " chunk is " + nameIn(first));
      std::this_thread::yield();
      if (std::memcmp(first, data, kRecord) != 0) fault("a program chunk changed after it was handed over");
    }
    --running;
  });

  // Automation: the pedal's controller and the voice buffer of whatever is current.
  std::thread automation([&] {
    for (int round = 0; round < 3000; ++round) {
      effect->setParameter(effect, 0, round % 2 ? 40 * 0.007874016f : 64 * 0.007874016f);
      effect->setParameter(effect, 10, round % 2 ? 0.5f : 1.0f);
    }
    --running;
  });

  // The audio thread plays until the others are done.
  while (running.load() > 0) host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 64, 0}});

  saver.join();
  gui.join();
  automation.join();
  EXPECT_EQ(faults.load(), 0) << "first: " << firstFault;
}

}  // namespace
