#include "services/relogio.h"

namespace {
std::function<QDateTime()>& relogioAtual()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime AgoraEstacao() { return relogioAtual() ? relogioAtual()() : QDateTime::currentDateTime(); }

QDate HojeEstacao() { return AgoraEstacao().date(); }

void DefinirRelogioEstacao(std::function<QDateTime()> relogio) { relogioAtual() = std::move(relogio); }
