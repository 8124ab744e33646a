#pragma once
// First letters of the pinyin readings of a text, used as search and sort codes
// (position addresses, client and provider codes). The three routines work on
// the GBK bytes of the text and differ in detail; codes already stored in the
// database were made with exactly these rules, so the differences are kept.
//
// The QString forms encode the text in GBK first; a character GBK cannot encode
// gives no letter. The byte forms are the routines themselves.
#include <QByteArray>
#include <QString>

// Position columns AreaClassPY and AddressPY. Bytes below 0x80 are copied; every
// other byte starts a two-byte code that gives its capital letter from the
// level-1 ranges, or a blank (level-2 characters, symbols, a lead byte with no
// trail byte at the end).
QString PinyinInitials(const QString& text);
QByteArray PinyinInitialsBytes(const QByteArray& gbk);

// Client, salesman and follow-up codes. Walks code page 936 characters: one-byte
// characters are copied, a two-byte character gives its letter, where every code
// below the level-1 block gives "A" and every code above it "Z". The result is
// in capitals. A lead byte with no trail byte at the end gives nothing.
QString PinyinCode(const QString& text);
QByteArray PinyinCodeBytes(const QByteArray& gbk);

// Provider codes. Bytes below 0xA0 are copied; a byte from 0xA0 on starts a
// two-byte character that gives its letter from the level-1 ranges or, for
// level-2 characters, from the generated table, or nothing when it has none.
// A single byte left at the end is copied whatever its value.
QString PinyinInitialsFull(const QString& text);
QByteArray PinyinInitialsFullBytes(const QByteArray& gbk);
