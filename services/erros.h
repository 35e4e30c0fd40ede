#pragma once
// The shared error log (erros.log in the server folder) and the Portuguese
// translation of errors shown to the user.
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

// Appends one line to erros.log; never raises.
void GravarLogErro(const QString& mensagem);
// The line GravarLogErro writes, without the line break.
QString MontarLinhaLogErro(const QString& mensagem);
// Name under which an erros.log that cannot be appended to is moved aside.
QString NomeLogErroDeslocado(const QDateTime& momento);

enum class AcaoErro {
    Nenhuma,
    InstalarMotor,      // the database engine is missing
    EncerrarPrograma,   // the station cannot go on
    DesconectarEncerrar // the network is gone: drop the connections, then end
};

struct TraducaoErro {
    bool mostrar = true;
    QString mensagem;
    AcaoErro acao = AcaoErro::Nenhuma;
};

// A refusal worded for the user by a check made again inside the
// transaction that acts (another station got there first): shown as it is.
class ErroRecusa : public std::runtime_error {
public:
    explicit ErroRecusa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// Translation of a message text (errors raised by the program's own code).
TraducaoErro TraduzirMensagemErro(const QString& mensagem);
// Translation of an exception: database errors by their kind, others by text.
TraducaoErro TraduzirExcecao(const std::exception& erro);

// Shows the translation and runs its action.
void TraduzirErroBanco(const QString& mensagem);
void TraduzirErroBanco(const std::exception& erro);

// What the fatal actions do; the data module and the program install theirs.
struct AcoesErroFatal {
    std::function<void()> desconectar;
    std::function<void()> encerrarPrograma;
    std::function<void()> instalarMotor;
};
void DefinirAcoesErroFatal(AcoesErroFatal acoes);
