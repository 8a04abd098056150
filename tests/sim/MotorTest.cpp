/*
 * Checks the Motor model and its use inside DriveSim: speed follows its command through a
 * first-order lag, command and feedback positions are counted in pulses, and torque comes from
 * acceleration, friction, offsets and an optional ripple, with a clamp. Jogs lapse unless renewed,
 * and a test run steps through a fixed sequence of phases. The tests read the model in two ways:
 * StateAt(t) moves it to t and returns the state, while AdvanceTo then State() does the same in
 * two calls. State() itself does not move time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "protocol/Frame.h"
#include "sim/DriveSim.h"
#include "sim/Motor.h"

namespace {

TEST(Motor, SpeedFollowsItsCommandThroughTheLag) {
    Motor motor;
    motor.SetSpeedCommand(1000);
    // At 0.05 s the feedback is 1000·(1−e⁻¹) ≈ 632.1, one time constant in, so the expectation
    // pins the lag at 0.05 s.
    EXPECT_NEAR(motor.StateAt(0.05).speedFeedback, 1000 * (1 - std::exp(-1.0)), 1e-6);
    MotorState settled = motor.StateAt(1.0);
    EXPECT_NEAR(settled.speedFeedback, 1000, 0.01);
    // The pulse rate is 1000 rpm / 60 = 16.67 rev/s times 10, which is 166.67 kpps; the
    // expectation implies 10,000 pulses per revolution.
    EXPECT_NEAR(settled.pulseFrequencyKpps, 1000 / 60.0 * 10, 1e-9);
}

// Samplers step the model at their own period: the curve must not depend on it.
TEST(Motor, StepSizeDoesNotChangeTheCurve) {
    Motor coarse, fine;
    coarse.SetSpeedCommand(-1500);
    fine.SetSpeedCommand(-1500);
    // The fine motor takes 700 steps of 1 ms to reach 0.7 s, while `coarse` jumps there in a
    // single StateAt call.
    for (int ms = 1; ms <= 700; ++ms) fine.AdvanceTo(ms / 1000.0);
    MotorState a = coarse.StateAt(0.7), b = fine.State();
    EXPECT_NEAR(a.speedFeedback, b.speedFeedback, 1e-6);
    EXPECT_NEAR(a.positionFeedback, b.positionFeedback, 1e-6);
    // The commanded position integrates the command without lag: −25 rev/s × 0.7 s = −17.5
    // revolutions, in pulses.
    EXPECT_NEAR(a.positionCommand, -1500 / 60.0 * 0.7 * Motor::kPulsesPerRevolution, 1e-6);
    // Once settled, the feedback trails the command by speed × time constant: −25 rev/s × 0.05 s =
    // −1.25 revolutions. The tolerance is one pulse.
    EXPECT_NEAR(a.positionError, -1500 / 60.0 * 0.05 * Motor::kPulsesPerRevolution, 1);  // the lag
}

TEST(Motor, TorqueFollowsAccelerationFrictionAndOffsets) {
    Motor motor;
    motor.SetSpeedCommand(1000);
    // Ten milliseconds after the step, acceleration is near its peak, so the inertial term
    // dominates the torque.
    EXPECT_GT(motor.StateAt(0.01).torqueCommand, 100);         // accelerating hard
    // After 40 time constants the acceleration is negligible, which leaves the 2.0 of friction at
    // 1000 rpm.
    EXPECT_NEAR(motor.StateAt(2.0).torqueCommand, 2.0, 0.01);  // friction only
    motor.AddTorqueOffset(1.5);
    motor.AddSpeedOffset(-3);
    MotorState state = motor.State();
    // Offsets add directly: friction 2.0 + 1.5 = 3.5, and speed 1000 − 3 = 997.
    EXPECT_NEAR(state.torqueCommand, 3.5, 0.01);
    EXPECT_NEAR(state.speedFeedback, 997, 0.01);
    motor.SetSpeedCommand(-100000);
    // Such a large reversal would ask for far more torque than the model allows, so exactly −300
    // shows the clamp.
    EXPECT_DOUBLE_EQ(motor.StateAt(2.001).torqueCommand, -300);
}

// Standing still, the torque is the ripple alone: its amplitude at a quarter
// period, nothing at a half, the negative at three quarters.
TEST(Motor, AResonanceRipplesTheTorque) {
    Motor::Settings settings;
    settings.resonanceHz = 100;
    settings.resonancePercent = 4;
    Motor motor(settings);
    // At 100 Hz the period is 10 ms, so 2.5, 5 and 7.5 ms are the quarter points. With no motion,
    // 4 percent reads as 4.0.
    EXPECT_NEAR(motor.StateAt(0.0025).torqueCommand, 4.0, 1e-9);
    EXPECT_NEAR(motor.StateAt(0.0050).torqueCommand, 0.0, 1e-9);
    EXPECT_NEAR(motor.StateAt(0.0075).torqueCommand, -4.0, 1e-9);
}

TEST(Motor, JogStopsByItselfUnlessRenewed) {
    Motor motor;
    motor.Jog('+', 500, 0.0);
    // Renewing at 0.4 s restarts the jog's timeout. The checks at 0.8 and 0.91 s bracket its lapse
    // between 0.4 and 0.51 s after this call.
    motor.Jog('+', 500, 0.4);
    EXPECT_TRUE(motor.Running());
    EXPECT_NEAR(motor.StateAt(0.8).speedFeedback, 500, 1);
    EXPECT_DOUBLE_EQ(motor.StateAt(0.91).speedCommand, 0);
    EXPECT_FALSE(motor.Running());
    motor.Jog('-', 500, 1.0);
    EXPECT_DOUBLE_EQ(motor.State().speedCommand, -500);
    // Direction '0' stops at once and clears Running.
    motor.Jog('0', 500, 1.1);
    EXPECT_DOUBLE_EQ(motor.State().speedCommand, 0);
    EXPECT_FALSE(motor.Running());
}

TEST(Motor, TestRunGoesForwardPausesReversesAndEnds) {
    Motor motor;
    // The test run starts at t = 10 s at 300 rpm. The sampled times fall in the forward leg, the
    // pause, the reverse leg and the final pause, and the run is over by 13.01 s.
    motor.StartTestRun(300, 10.0);
    const struct {
        double at, command;
    } phases[] = {{10.5, 300}, {11.2, 0}, {12.0, -300}, {12.7, 0}};
    for (const auto& phase : phases) {
        EXPECT_DOUBLE_EQ(motor.StateAt(phase.at).speedCommand, phase.command) << phase.at;
        EXPECT_TRUE(motor.Running());
    }
    motor.AdvanceTo(13.01);
    EXPECT_FALSE(motor.Running());
    // Both legs have equal speed and length, so the commanded position returns to its start.
    EXPECT_NEAR(motor.State().positionCommand, 0, 1e-6);  // as far back as forward
}

TEST(Motor, AnglesStayWithinOneTurn) {
    Motor motor;
    motor.SetSpeedCommand(-60);  // one turn a second backwards
    // After 10.3 s at −1 rev/s the raw angle is −10.3 turns, which must wrap into [0, 360).
    MotorState state = motor.StateAt(10.3);
    EXPECT_GE(state.mechanicalAngle, 0);
    EXPECT_LT(state.mechanicalAngle, 360);
    EXPECT_GE(state.electricalAngle, 0);
    EXPECT_LT(state.electricalAngle, 360);
    EXPECT_FALSE(motor.Overspeeding());
}

TEST(DriveSimMotor, MovesOnWithTheGivenClockAndStopsOnAlarm) {
    ManualSimClock clock;
    DriveSim::Config config;
    // The sim takes its time from the manual clock, so nothing moves until Advance is called.
    config.clock = clock.Clock();
    DriveSim sim(config);
    sim.MotorModel().Jog('+', 1000, sim.Now());
    clock.Advance(0.3);
    // The test expects a fed request to bring the motor model up to the clock's 0.3 s.
    sim.Feed(Frame::BuildRequest("STS", ""));
    EXPECT_DOUBLE_EQ(sim.MotorModel().Time(), 0.3);
    // 0.3 s is six time constants: 1000·(1−e⁻⁶) ≈ 997.5, which is above 990.
    EXPECT_GT(sim.MotorModel().State().speedFeedback, 990);
    sim.SetAlarm(12);
    // An alarm must zero the motor's speed command.
    EXPECT_DOUBLE_EQ(sim.MotorModel().SpeedCommand(), 0);
}

}  // namespace
