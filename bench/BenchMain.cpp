#include "BenchRunner.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return tessarine::runBenchmarks<QGuiApplication>(argc, argv);
}
