#include "parties/regras_cliente.h"

#include "services/funcoes_texto.h"

#include <QDir>

QString TipoPessoaCliente(const QString& cnpjCpf)
{
    const qsizetype n = cnpjCpf.trimmed().size();
    if (n == 14)
        return QStringLiteral("Física");
    if (n == 18)
        return QStringLiteral("Jurídica");
    return {};
}

QString IeRgAoGravar(const QString& ieRg)
{
    return ieRg.left(4).toUpper() == QLatin1String("ISEN") ? QStringLiteral("ISENTO") : ieRg;
}

InscricaoCliente IeRgDigitada(const QString& texto, const QString& tipoIe, const QString& cnpjCpf)
{
    const QString isento = QStringLiteral("ISENTO");
    if (texto.trimmed().toUpper() != QLatin1String("ISENTA") && tipoIe != isento)
        return {texto, cnpjCpf.trimmed().size() == 18 ? QStringLiteral("CONTRIBUINTE")
                                                      : QStringLiteral("NÃO CONTRIBUINTE")};
    return {isento, isento};
}

InscricaoCliente TipoIeEscolhido(const QString& tipo, const QString& ieRg)
{
    if (tipo == QLatin1String("ISENTO"))
        return {tipo, tipo};
    return {ieRg.trimmed() == QLatin1String("ISENTO") ? QString() : ieRg, tipo};
}

QString PastaConsultaSerasa(const QString& pastaServidor)
{
    return QDir(pastaServidor).filePath(QStringLiteral("Consulta/Serasa"));
}

QString PastaConsultaSerasaExcluidos(const QString& pastaServidor)
{
    return QDir(pastaServidor).filePath(QStringLiteral("Consulta/Serasa/Excluidos"));
}

QString ArquivoConsultaSerasa(int empresa, int cliente, int seq)
{
    return QStringLiteral("Cliente_%1_%2_%3.pdf")
        .arg(CompletarZerosEsquerda(QString::number(empresa), 2))
        .arg(cliente)
        .arg(seq);
}

DestinoCopiaCliente DecidirCopiaCliente(const QString& cnpjCpfOrigem, const std::optional<QString>& cnpjCpfDestino)
{
    if (!cnpjCpfDestino)
        return DestinoCopiaCliente::Gravar;
    const QString origem = ExtrairDigitos(cnpjCpfOrigem);
    if (!origem.isEmpty() && origem == ExtrairDigitos(*cnpjCpfDestino))
        return DestinoCopiaCliente::Gravar;
    return DestinoCopiaCliente::CodigoDeOutro;
}

QString MensagemCopiaSemDireito(const QStringList& empresas)
{
    return QStringLiteral("Cliente não copiado para a(s) empresa(s) %1: Usuário sem Permissão de Acesso ao cadastro "
                          "de clientes nela(s).")
        .arg(empresas.join(QStringLiteral(", ")));
}

QString MensagemCopiaRecusada(const QStringList& empresas)
{
    return QStringLiteral("Cliente não copiado para a(s) empresa(s) %1: o código pertence a outro cliente.")
        .arg(empresas.join(QStringLiteral(", ")));
}
