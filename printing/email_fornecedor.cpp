#include "printing/email_fornecedor.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/mensagens.h"

std::optional<QString> EmailDoDestinatario(const QString& email, const QString& pergunta, const QString& rotulo)
{
    if (!email.trimmed().isEmpty())
        return email.trimmed();
    if (!Confirmar(pergunta))
        return std::nullopt;
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    RotuloPesquisa = rotulo;
    if (!MostrarConsulta() || TextoPesquisa.trimmed().isEmpty())
        return std::nullopt;
    return TextoPesquisa.trimmed();
}

std::optional<QString> EmailDoFornecedor(const QString& email, const QString& nomeFornecedor)
{
    return EmailDoDestinatario(email,
                               QStringLiteral("O Fornecedor ") + nomeFornecedor.trimmed() +
                                   QStringLiteral(" não possui um E-mail Cadastrado.\rDeseja informar um E-Mail?"),
                               QStringLiteral("E-Mail do Fornecedor."));
}

std::optional<QString> EmailDoCliente(const QString& email, const QString& nomeCliente)
{
    return EmailDoDestinatario(email,
                               QStringLiteral("O Cliente ") + nomeCliente.trimmed() +
                                   QStringLiteral(" não possui um E-mail Cadastrado.\rDeseja informar um E-Mail?"),
                               QStringLiteral("E-Mail do Cliente."));
}
