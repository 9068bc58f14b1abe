#pragma once

#include "debug/TargetJTAGInterface.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A JTAG scan chain simulated clock by clock: every device has the IEEE 1149.1 controller, an
// instruction register with its capture pattern, an IDCODE or none, a BYPASS register, and one
// data register for each further instruction that keeps what was last shifted into it. The
// scans run through the buffer as an adapter's would: from Run-Test/Idle, ending in Update-IR or
// Update-DR.
class SimulatedTapChain : public TargetJTAGInterface
{
public:
    enum State {
        Reset, Idle, DrSelect, DrCapture, DrShift, DrExit1, DrPause, DrExit2, DrUpdate,
        IrSelect, IrCapture, IrShift, IrExit1, IrPause, IrExit2, IrUpdate
    };

    struct Device
    {
        int irLength = 4;
        std::uint32_t irCapture = 0x1; // captured into the IR, bit 0 first; ends in 01
        bool hasIdcode = true;
        std::uint32_t idcode = 0;
        std::uint32_t idcodeInstruction = 0xE;
        int userRegisterLength = 8; // the data register of any other instruction

        // Controller contents.
        std::uint32_t instruction = 0;
        std::map<std::uint32_t, std::vector<bool>> userRegisters;
    };

    // devices[0] is the device nearest TDO.
    explicit SimulatedTapChain(std::vector<Device> chain)
        : devices(std::move(chain))
        , buffer(8192, false)
    {
        enterReset();
    }

    // TMS levels and clocks as they happen: "T" or "t" for a TMS change to high or low, "c"
    // for a clock.
    std::string pins;
    bool recordPins = true;
    State state = Reset;
    std::vector<Device> devices;
    std::vector<bool> buffer;
    int scans = 0;

    // TargetJTAGInterface
    void operation2() override {}
    void operation4() override {}
    void operation10() override {}
    void operation11() override {}
    void operation19() override {}
    std::uint64_t unpackBits(std::uint32_t lsb, std::uint32_t msb) override
    {
        std::uint64_t value = 0;
        for (std::uint32_t bit = lsb; bit <= msb && bit - lsb < 64 && bit < buffer.size(); ++bit)
            value |= std::uint64_t(buffer[bit]) << (bit - lsb);
        return value;
    }
    void fillBits(bool value, std::uint32_t lsb, std::uint32_t msb) override
    {
        for (std::uint32_t bit = lsb; bit <= msb && bit < buffer.size(); ++bit)
            buffer[bit] = value;
    }
    void scanIR(std::uint32_t length, std::uint32_t count) override { scan(true, length, count); }
    void scanDR(std::uint32_t length, std::uint32_t count) override { scan(false, length, count); }
    void setTMS(bool level) override
    {
        if (recordPins)
            pins += level ? "T" : "t";
        m_tms = level;
    }
    bool clock() override
    {
        if (recordPins)
            pins += "c";
        return step(false);
    }

    // The device's data register as a number, bit 0 nearest TDO.
    static std::uint32_t number(const std::vector<bool> &bits)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bits.size() && i < 32; ++i)
            value |= std::uint32_t(bits[i]) << i;
        return value;
    }

    static State next(State s, bool tms)
    {
        static const State high[] = {Reset, DrSelect, IrSelect, DrExit1, DrExit1, DrUpdate, DrExit2, DrUpdate,
                                     DrSelect, Reset, IrExit1, IrExit1, IrUpdate, IrExit2, IrUpdate, DrSelect};
        static const State low[] = {Idle, Idle, DrCapture, DrShift, DrShift, DrPause, DrPause, DrShift,
                                    Idle, IrCapture, IrShift, IrShift, IrPause, IrPause, IrShift, Idle};
        return tms ? high[s] : low[s];
    }

private:
    void enterReset()
    {
        for (Device &device : devices)
            device.instruction = device.hasIdcode ? device.idcodeInstruction : (1u << device.irLength) - 1;
    }

    bool isBypass(const Device &device) const { return device.instruction == (1u << device.irLength) - 1; }

    // One clock with TDI; answers TDO.
    bool step(bool tdi)
    {
        bool tdo = false;
        switch (state) {
        case IrCapture:
            m_chain.clear();
            for (const Device &device : devices) {
                for (int i = 0; i < device.irLength; ++i)
                    m_chain.push_back(((device.irCapture >> i) & 1) != 0);
            }
            break;
        case DrCapture:
            m_chain.clear();
            for (Device &device : devices) {
                if (isBypass(device)) {
                    m_chain.push_back(false);
                } else if (device.hasIdcode && device.instruction == device.idcodeInstruction) {
                    for (int i = 0; i < 32; ++i)
                        m_chain.push_back(((device.idcode >> i) & 1) != 0);
                } else {
                    std::vector<bool> &user = device.userRegisters[device.instruction];
                    user.resize(std::size_t(device.userRegisterLength), false);
                    m_chain.insert(m_chain.end(), user.begin(), user.end());
                }
            }
            break;
        case IrShift:
        case DrShift:
            if (!m_chain.empty()) {
                tdo = m_chain.front();
                m_chain.erase(m_chain.begin());
                m_chain.push_back(tdi);
            }
            break;
        default:
            break;
        }
        state = next(state, m_tms);
        if (state == Reset)
            enterReset();
        else if (state == IrUpdate)
            updateInstructions();
        else if (state == DrUpdate)
            updateDataRegisters();
        return tdo;
    }

    void updateInstructions()
    {
        std::size_t at = 0;
        for (Device &device : devices) {
            std::uint32_t value = 0;
            for (int i = 0; i < device.irLength && at < m_chain.size(); ++i, ++at)
                value |= std::uint32_t(m_chain[at]) << i;
            device.instruction = value;
        }
    }

    void updateDataRegisters()
    {
        std::size_t at = 0;
        for (Device &device : devices) {
            if (isBypass(device)) {
                ++at;
            } else if (device.hasIdcode && device.instruction == device.idcodeInstruction) {
                at += 32;
            } else {
                std::vector<bool> &user = device.userRegisters[device.instruction];
                for (std::size_t i = 0; i < user.size() && at < m_chain.size(); ++i, ++at)
                    user[i] = m_chain[at];
            }
        }
    }

    void move(bool tms)
    {
        m_tms = tms;
        step(false);
    }

    void scan(bool instruction, std::uint32_t length, std::uint32_t count)
    {
        ++scans;
        for (std::uint32_t round = 0; round < count; ++round) {
            if (state != Idle)
                move(false); // from Update to Run-Test/Idle
            move(true);
            if (instruction)
                move(true);
            move(false); // Capture
            move(false); // Shift
            for (std::uint32_t i = 0; i < length && i < buffer.size(); ++i) {
                m_tms = i + 1 == length;
                buffer[i] = step(buffer[i]);
            }
            if (length == 0)
                move(true); // Shift to Exit1
            move(true);     // Exit1 to Update
        }
    }

    bool m_tms = true;
    std::vector<bool> m_chain;
};
