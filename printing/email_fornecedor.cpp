#include "printing/email_fornecedor.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/mensagens.h"

std::optional<QString> EmailDoFornecedor(const QString& email, const QString& nomeFornecedor)
{
    if (!email.trimmed().isEmpty())
        return email.trimmed();
    if (!Confirmar(QStringLiteral("O Fornecedor ") + nomeFornecedor.trimmed() +
                   QStringLiteral(" não possui um E-mail Cadastrado.\rDeseja informar um E-Mail?")))
        return std::nullopt;
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    RotuloPesquisa = QStringLiteral("E-Mail do Fornecedor.");
    if (!MostrarConsulta() || TextoPesquisa.trimmed().isEmpty())
        return std::nullopt;
    return TextoPesquisa.trimmed();
}
