#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// Each test executable runs every test class registered in its sources.
using TestFactory = std::function<std::unique_ptr<QObject>()>;

QList<TestFactory> &testRegistry();

struct TestRegistration
{
    explicit TestRegistration(TestFactory factory) { testRegistry().append(std::move(factory)); }
};

#define VRC_TEST(Class)                                                                            \
    static const TestRegistration registration_##Class(                                            \
        [] { return std::unique_ptr<QObject>(new Class); });
