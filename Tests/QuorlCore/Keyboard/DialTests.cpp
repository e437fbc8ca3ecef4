#include "QuorlCore/Keyboard/Dial.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorl {
namespace {

using Hand = Board::Hand;
using Finger = Board::Finger;

TEST(DialHours, AnglesWithNoonAtTheTop) {
    struct Case {
        double hour;
        double angle;
    };
    const Case cases[] = {{12, 0},   {18, 90}, {0, 180},   {6, 270},     {23.5, 172.5},
                          {-1, 165}, {36, 0},  {-13, 345}, {11.5, 352.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_DOUBLE_EQ(Dial::angle(c.hour), c.angle);
    }
}

TEST(DialHours, OrderStartsAtNoon) {
    EXPECT_EQ(Dial::order.front(), 12);
    EXPECT_EQ(Dial::order[12], 0);
    EXPECT_EQ(Dial::order.back(), 11);
    for (std::size_t i = 0; i < Dial::order.size(); ++i) {
        EXPECT_DOUBLE_EQ(Dial::angle(Dial::order[i]), static_cast<double>(i) * 15);
    }
}

TEST(DialHours, PointsWithYDownward) {
    const Dial::Point noon = Dial::point(12, 100, 50, 40);
    EXPECT_DOUBLE_EQ(noon.x, 100);
    EXPECT_DOUBLE_EQ(noon.y, 10);
    const Dial::Point evening = Dial::point(18, 100, 50, 40);
    EXPECT_DOUBLE_EQ(evening.x, 140);
    EXPECT_NEAR(evening.y, 50, 1e-12);
    const Dial::Point midnight = Dial::point(0, 100, 50, 40);
    EXPECT_NEAR(midnight.x, 100, 1e-12);
    EXPECT_DOUBLE_EQ(midnight.y, 90);
}

TEST(DialHours, HoursApartOnTheClockFace) {
    struct Case {
        double a;
        double b;
        double apart;
    };
    const Case cases[] = {{23, 1, 2}, {1, 23, 2},  {0, 12, 12}, {2, 30, 4},
                          {5, 5, 0},  {0, 13, 11}, {-1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        EXPECT_DOUBLE_EQ(Dial::hoursApart(c.a, c.b), c.apart);
    }
}

TEST(DialGeometry, RadiiAndFreeCentre) {
    EXPECT_DOUBLE_EQ(Dial::inner(200), 58);
    EXPECT_DOUBLE_EQ(Dial::outer(200), 80);
    EXPECT_DOUBLE_EQ(Dial::mouseDepth(200), 10);
    EXPECT_DOUBLE_EQ(Dial::centreWidth(200, Dial::MouseRing::hidden), 104);
    EXPECT_DOUBLE_EQ(Dial::centreWidth(200, Dial::MouseRing::shown), 72);
    EXPECT_EQ(Dial::centreWidth(40, Dial::MouseRing::shown), 0);
    EXPECT_EQ(Dial::centreWidth(0, Dial::MouseRing::hidden), 0);
}

TEST(DialReach, SquareRootOfTheShare) {
    struct Case {
        std::int64_t count;
        std::int64_t busiest;
        double reach;
    };
    const Case cases[] = {{25, 100, 0.5}, {0, 100, 0}, {5, 0, 0}, {150, 100, 1}, {100, 100, 1}, {-4, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.busiest));
        EXPECT_DOUBLE_EQ(Dial::reach(c.count, c.busiest), c.reach);
    }
}

std::vector<std::int64_t> sampleHours() {
    std::vector<std::int64_t> hours(24, 0);
    hours[9] = 100;
    hours[10] = 25;
    hours[14] = 50;
    return hours;
}

TEST(DialRays, OneRayPerHourAndPerTwoHours) {
    const auto hourly = Dial::rays(sampleHours(), 24);
    ASSERT_EQ(hourly.size(), 24u);
    EXPECT_DOUBLE_EQ(hourly[9].angle, 322.5);
    EXPECT_DOUBLE_EQ(hourly[9].reach, 1);
    EXPECT_DOUBLE_EQ(hourly[10].angle, 337.5);
    EXPECT_DOUBLE_EQ(hourly[10].reach, 0.5);
    EXPECT_EQ(hourly[0].reach, 0);

    const auto paired = Dial::rays(sampleHours(), 12);
    ASSERT_EQ(paired.size(), 12u);
    EXPECT_DOUBLE_EQ(paired[4].angle, 315);
    EXPECT_DOUBLE_EQ(paired[4].reach, 1);
    EXPECT_DOUBLE_EQ(paired[7].angle, 45);
    EXPECT_NEAR(paired[7].reach, std::sqrt(0.5), 1e-15);
}

TEST(DialRays, CountsThatDoNotDivideTheDay) {
    std::vector<std::int64_t> hours(24, 0);
    hours[3] = 8;
    hours[21] = 1000;  // hours 20 to 23 belong to no ray of five
    const auto five = Dial::rays(hours, 5);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_DOUBLE_EQ(five[0].reach, 1);
    EXPECT_DOUBLE_EQ(five[0].angle, Dial::angle(2));
    EXPECT_DOUBLE_EQ(five[4].angle, Dial::angle(18));
    for (std::size_t b = 1; b < five.size(); ++b) EXPECT_EQ(five[b].reach, 0);

    const auto many = Dial::rays(hours, 30);
    ASSERT_EQ(many.size(), 30u);
    for (const Dial::Ray& ray : many) EXPECT_EQ(ray.reach, 0);
}

TEST(DialRays, ShortListsAndNoRays) {
    // Hours beyond the end of the list are skipped.
    const auto rays = Dial::rays({0, 4}, 12);
    ASSERT_EQ(rays.size(), 12u);
    EXPECT_DOUBLE_EQ(rays[0].reach, 1);
    EXPECT_EQ(rays[1].reach, 0);
    EXPECT_TRUE(Dial::rays(sampleHours(), 0).empty());
}

TEST(DialRays, NegativeRayCountGivesNoRays) {
    EXPECT_TRUE(Dial::rays(sampleHours(), -1).empty());
    EXPECT_TRUE(Dial::rays(sampleHours(), INT64_MIN).empty());
}

Tally tallyWith(std::int64_t hour, std::int64_t count) {
    Tally tally;
    tally.add(std::uint16_t{0}, hour, count);
    return tally;
}

TEST(DialUsualHours, AveragesOverDaysWithKeystrokes) {
    EXPECT_FALSE(Dial::usualHours({}).has_value());
    Tally mouseOnly;
    mouseOnly.add(Tally::MouseHour{.clicks = 5}, 9);
    EXPECT_FALSE(Dial::usualHours({Tally(), mouseOnly}).has_value());

    Tally quiet = tallyWith(3, 4);  // keystrokes, none at hour 9
    const auto two = Dial::usualHours({tallyWith(9, 10), quiet});
    ASSERT_TRUE(two.has_value());
    EXPECT_DOUBLE_EQ((*two)[9], 5);
    EXPECT_DOUBLE_EQ((*two)[3], 2);
    EXPECT_EQ((*two)[0], 0);

    const auto three = Dial::usualHours({tallyWith(9, 10), Tally(), quiet});
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(*three, *two);
}

Load loadOf(std::map<Load::FingerID, std::int64_t> byFinger) {
    Load load;
    load.byFinger = std::move(byFinger);
    return load;
}

TEST(DialFingers, RaysInOrderWithAngles) {
    const auto rays = Dial::fingers(Load(), {});
    ASSERT_EQ(rays.size(), 10u);
    const double angles[] = {316, 294, 272, 250, 212, 148, 110, 88, 66, 44};
    for (std::size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rays[i].angle, angles[i]);
        EXPECT_EQ(rays[i].count, 0);
        EXPECT_EQ(rays[i].reach, 0);
        EXPECT_EQ(rays[i].percent, 0);
        EXPECT_TRUE(rays[i].included);
        if (i > 0) {
            EXPECT_LT(rays[i - 1].id(), rays[i].id());
        }
    }
    EXPECT_EQ(rays.front().id(), (Load::FingerID{Hand::left, Finger::pinky}));
    EXPECT_EQ(rays.back().id(), (Load::FingerID{Hand::right, Finger::pinky}));
}

TEST(DialFingers, ExcludedFingerKeepsItsCountOnly) {
    const Load::FingerID leftThumb{Hand::left, Finger::thumb};
    const Load::FingerID leftIndex{Hand::left, Finger::index};
    const Load::FingerID rightIndex{Hand::right, Finger::index};
    const Load load = loadOf({{leftThumb, 1000}, {leftIndex, 30}, {rightIndex, 10}});

    const auto rays = Dial::fingers(load, {leftThumb});
    const Dial::FingerRay& thumb = rays[4];
    EXPECT_EQ(thumb.id(), leftThumb);
    EXPECT_EQ(thumb.count, 1000);
    EXPECT_EQ(thumb.reach, 0);
    EXPECT_EQ(thumb.percent, 0);
    EXPECT_FALSE(thumb.included);

    EXPECT_DOUBLE_EQ(rays[3].reach, 1);  // a plain ratio, no square root
    EXPECT_EQ(rays[3].percent, 75);
    EXPECT_DOUBLE_EQ(rays[6].reach, 10.0 / 30.0);
    EXPECT_EQ(rays[6].percent, 25);

    const auto all = Dial::fingers(load, {});
    EXPECT_DOUBLE_EQ(all[4].reach, 1);
    EXPECT_EQ(all[4].percent, 96);  // 1000 of 1040
    EXPECT_EQ(all[3].percent, 3);
}

TEST(DialFingers, HalfPercentsRoundAwayFromZero) {
    // 1 of 8 is 12.5 %, 3 of 8 is 37.5 %.
    const Load load = loadOf({{{Hand::left, Finger::ring}, 1},
                              {{Hand::right, Finger::ring}, 3},
                              {{Hand::right, Finger::middle}, 4}});
    const auto rays = Dial::fingers(load, {});
    EXPECT_EQ(rays[1].percent, 13);
    EXPECT_EQ(rays[8].percent, 38);
    EXPECT_EQ(rays[7].percent, 50);
}

TEST(DialFingerText, WritesInFingerOrder) {
    struct Case {
        std::set<Load::FingerID> ids;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{Hand::right, Finger::thumb}, {Hand::left, Finger::pinky}}, "left.pinky,right.thumb"},
        {{{Hand::right, Finger::pinky}, {Hand::right, Finger::thumb}, {Hand::left, Finger::thumb}},
         "left.thumb,right.thumb,right.pinky"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dial::fingerText(c.ids), c.text);
        EXPECT_EQ(Dial::fingerIDs(c.text), c.ids);  // round trip
        EXPECT_EQ(Dial::fingerText(Dial::fingerIDs(c.text)), c.text);
    }
}

TEST(DialFingerText, ReadsTolerantly) {
    const std::set<Load::FingerID> pinkyAndThumb = {{Hand::left, Finger::pinky},
                                                    {Hand::right, Finger::thumb}};
    const std::set<Load::FingerID> pinky = {{Hand::left, Finger::pinky}};
    struct Case {
        const char* text;
        std::set<Load::FingerID> ids;
    };
    const Case cases[] = {
        {"left.pinky,,right.thumb", pinkyAndThumb},
        {"right.thumb,left.pinky,right.thumb", pinkyAndThumb},
        {"left..pinky", pinky},
        {".left.pinky.", pinky},
        {",left.pinky,", pinky},
        {"Left.pinky", {}},
        {"left.Pinky", {}},
        {"left.pinky.extra", {}},
        {"left", {}},
        {" left.pinky", {}},
        {"left.pinky ", {}},
        {"left.pinky;right.thumb", {}},
        {"", {}},
        {",,,", {}},
        {"x,left.pinky,y.z", pinky},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dial::fingerIDs(c.text), c.ids);
    }
}

}  // namespace
}  // namespace quorl
