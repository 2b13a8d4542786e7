// SPDX-License-Identifier: GPL-3.0-or-later
// The City2 and State2 records as Orbis exchanges them with the database server: packed, byte for
// byte, 16-bit numbers low byte first. Texts are NUL-terminated 8-bit (Windows-1252) characters inside
// their field; the bytes after the terminator are whatever the buffer held.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct City2 {
    char pos[8];         // map position key, "x*y"; key "pos"
    char city[20];       // key "city"
    char population[12]; // free text; its digits give the number
    char county[20];
    char founded[8]; // year as text
    char location[86];
    char industry1[20];
    char industry2[20];
    char industry3[20];
    char industry4[20];
    char college1[26];
    char college2[26];
    std::int16_t stateno;  // the State2 stateno of the city's state
    std::int16_t butcolor; // marker colour 0..5
    char userinfo[621];    // the user's notes, to the end of the record
};

struct State2 {
    std::int16_t stateno; // key "stateno"
    char state[21];       // key "state"
    char nickname[21];
    char population[12];
    char area[12];
    char industry1[20];
    char industry2[20];
    char industry3[20];
    char industry4[20];
    char capital[20]; // looked up among the cities of this state
    char tree[20];
    char bird[20];
    char flower[21];
    char motto[47]; // to the end of the record
};

#pragma pack(pop)

static_assert(offsetof(City2, pos) == 0);
static_assert(offsetof(City2, city) == 8);
static_assert(offsetof(City2, population) == 28);
static_assert(offsetof(City2, county) == 40);
static_assert(offsetof(City2, founded) == 60);
static_assert(offsetof(City2, location) == 68);
static_assert(offsetof(City2, industry1) == 154);
static_assert(offsetof(City2, industry2) == 174);
static_assert(offsetof(City2, industry3) == 194);
static_assert(offsetof(City2, industry4) == 214);
static_assert(offsetof(City2, college1) == 234);
static_assert(offsetof(City2, college2) == 260);
static_assert(offsetof(City2, stateno) == 286);
static_assert(offsetof(City2, butcolor) == 288);
static_assert(offsetof(City2, userinfo) == 290);
static_assert(sizeof(City2) == 911);

static_assert(offsetof(State2, stateno) == 0);
static_assert(offsetof(State2, state) == 2);
static_assert(offsetof(State2, nickname) == 23);
static_assert(offsetof(State2, population) == 44);
static_assert(offsetof(State2, area) == 56);
static_assert(offsetof(State2, industry1) == 68);
static_assert(offsetof(State2, industry2) == 88);
static_assert(offsetof(State2, industry3) == 108);
static_assert(offsetof(State2, industry4) == 128);
static_assert(offsetof(State2, capital) == 148);
static_assert(offsetof(State2, tree) == 168);
static_assert(offsetof(State2, bird) == 188);
static_assert(offsetof(State2, flower) == 208);
static_assert(offsetof(State2, motto) == 229);
static_assert(sizeof(State2) == 276);

// Numbers are stored low byte first: this layer runs only where that is the machine's order.
static_assert(std::endian::native == std::endian::little);
