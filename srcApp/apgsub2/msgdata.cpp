// The 19 built-in message tables of the message window engine. Table t entry e is message
// id t * 256 + e; every entry not listed points to the empty text.
#include <array>

#include "srcApp/apgsub2/msgctrl.h"

namespace {

// Fills the message tables while static objects are initialised and publishes them through one
// array of table pointers, from which msgCtrlSetDataNum takes a text by id. Entries without a text
// of their own share this one byte. Since their pointer is not NULL, starting such an id still
// claims a block, which ends on its first step at the 0x00 and has to be cleared like any other.
u8 msgEmpty[] = {0x00};

// 0x001F "プログレッシブモードで　表示しますか？" / "　　　　はい　　　　いいえ": a choice at
// cells 3 and 9 of line 1, the first preselected; B does nothing; erased once answered.
u8 msg001F[] = {0x83, 0x76, 0x83, 0x8D, 0x83, 0x4F, 0x83, 0x8C, 0x83, 0x62, 0x83, 0x56, 0x83, 0x75, 0x83,
                0x82, 0x81, 0x5B, 0x83, 0x68, 0x82, 0xC5, 0x81, 0x40, 0x95, 0x5C, 0x8E, 0xA6, 0x82, 0xB5,
                0x82, 0xDC, 0x82, 0xB7, 0x82, 0xA9, 0x81, 0x48, 0x05, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                0x81, 0x40, 0x82, 0xCD, 0x82, 0xA2, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x82,
                0xA2, 0x82, 0xA2, 0x82, 0xA6, 0x08, 0xFF, 0x02, 0x00, 0x03, 0x01, 0x09, 0x01, 0x00};
// 0x0020 "プログレッシブモードに　セットされました"
u8 msg0020[] = {0x83, 0x76, 0x83, 0x8D, 0x83, 0x4F, 0x83, 0x8C, 0x83, 0x62, 0x83, 0x56, 0x83, 0x75,
                0x83, 0x82, 0x81, 0x5B, 0x83, 0x68, 0x82, 0xC9, 0x81, 0x40, 0x83, 0x5A, 0x83, 0x62,
                0x83, 0x67, 0x82, 0xB3, 0x82, 0xEA, 0x82, 0xDC, 0x82, 0xB5, 0x82, 0xBD, 0x01};
// 0x0021 "インターレースモードに　セットされました"
u8 msg0021[] = {0x83, 0x43, 0x83, 0x93, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x8C, 0x81, 0x5B, 0x83, 0x58,
                0x83, 0x82, 0x81, 0x5B, 0x83, 0x68, 0x82, 0xC9, 0x81, 0x40, 0x83, 0x5A, 0x83, 0x62,
                0x83, 0x67, 0x82, 0xB3, 0x82, 0xEA, 0x82, 0xDC, 0x82, 0xB5, 0x82, 0xBD, 0x01};

using MsgTable = std::array<u8*, MSG_TABLE_ENTRY_NUM>;

// The array starts with indeterminate pointers, so all entries are filled before single ones are
// replaced. Each table gets its own copy of the pointers.
MsgTable emptyTable() {
  MsgTable t;
  t.fill(msgEmpty);
  return t;
}

MsgTable systemTable() {
  MsgTable t = emptyTable();
  // The index is the low byte of the message id; the high byte is 0 because this table comes first
  // in mesgCtrlDataHeader.
  t[0x1F] = msg001F;
  t[0x20] = msg0020;
  t[0x21] = msg0021;
  return t;
}

MsgTable t_quizemsgaddr0000 = systemTable();
MsgTable t_quizemsgaddr0100 = emptyTable();
MsgTable t_quizemsgaddr0200 = emptyTable();
MsgTable t_quizemsgaddr0300 = emptyTable();
MsgTable t_quizemsgaddr0400 = emptyTable();
MsgTable t_quizemsgaddr0500 = emptyTable();
MsgTable t_quizemsgaddr0600 = emptyTable();
MsgTable t_quizemsgaddr0700 = emptyTable();
MsgTable t_quizemsgaddr0800 = emptyTable();
MsgTable t_quizemsgaddr0900 = emptyTable();
MsgTable t_quizemsgaddr0A00 = emptyTable();
MsgTable t_quizemsgaddr0B00 = emptyTable();
MsgTable t_quizemsgaddr0C00 = emptyTable();
MsgTable t_quizemsgaddr0D00 = emptyTable();
MsgTable t_quizemsgaddr0E00 = emptyTable();
MsgTable t_quizemsgaddr0F00 = emptyTable();
MsgTable t_quizemsgaddr1000 = emptyTable();
MsgTable t_quizemsgaddr1100 = emptyTable();
MsgTable t_quizemsgaddr1200 = emptyTable();

}  // namespace

// The position in this list is the table number, so the order fixes the ids: 0x0120 is entry 0x20
// of the second table. The count has to agree with MSG_TABLE_NUM, the bound that msgCtrlSetDataNum
// checks.
u8** const mesgCtrlDataHeader[MSG_TABLE_NUM] = {
    t_quizemsgaddr0000.data(), t_quizemsgaddr0100.data(), t_quizemsgaddr0200.data(), t_quizemsgaddr0300.data(),
    t_quizemsgaddr0400.data(), t_quizemsgaddr0500.data(), t_quizemsgaddr0600.data(), t_quizemsgaddr0700.data(),
    t_quizemsgaddr0800.data(), t_quizemsgaddr0900.data(), t_quizemsgaddr0A00.data(), t_quizemsgaddr0B00.data(),
    t_quizemsgaddr0C00.data(), t_quizemsgaddr0D00.data(), t_quizemsgaddr0E00.data(), t_quizemsgaddr0F00.data(),
    t_quizemsgaddr1000.data(), t_quizemsgaddr1100.data(), t_quizemsgaddr1200.data(),
};
