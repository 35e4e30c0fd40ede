/*
 * Checks the number that links a carrier to a supplier and builds the texts shown about that link.
 * DiferencasFornecedor lists what differs between the two registers, and its result goes into the
 * question about changing the supplier. The functions keep no state and touch no database.
 */
#include "parties/vinculo_fornecedor.h"

#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "services/funcoes_texto.h"

namespace {

// A value of blanks only is the registers' placeholder for nothing typed.
QString valorVinculo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QString() : texto;
}

} // namespace

CnpjCpfVinculo VerificarCnpjCpfVinculo(const QString& cnpjCpf)
{
    const VerificacaoCnpjCpf v = VerificarCnpjCpf(cnpjCpf);
    CnpjCpfVinculo r;
    switch (v.tipo) {
    case TipoCnpjCpf::Cpf:
        r.valido = v.valido;
        r.mensagem = v.valido ? QString() : QStringLiteral("CPF do Fornecedor Inválido.");
        break;
    case TipoCnpjCpf::Cnpj:
        r.valido = v.valido;
        r.mensagem = v.valido ? QString() : QStringLiteral("CNPJ do Fornecedor Inválido.");
        break;
    // Text that is neither a CPF nor a CNPJ leaves valido false and formatado empty.
    default:
        r.mensagem = QStringLiteral("CNPJ/CPF do Fornecedor Inválido.");
        return r;
    }
    // This is filled for wrong check digits too, so test valido, not whether formatado has text.
    r.formatado = v.formatado;
    return r;
}

QString DiferencasFornecedor(const DadosVinculoFornecedor& parte, const DadosVinculoFornecedor& fornecedor)
{
    QString linhas;
    // Adds a line only when the two values differ: "" against "  " adds none, while "Rua A"
    // against "rua a" adds one. No differences at all give an empty result.
    const auto comparar = [&linhas](const QString& a, const QString& b, const char* linha) {
        if (valorVinculo(a) != valorVinculo(b))
            linhas += QString::fromUtf8(linha) + ObterQuebraLinha();
    };
    comparar(parte.nome, fornecedor.nome, "- Nome do Fornecedor;");
    comparar(parte.fantasia, fornecedor.fantasia, "- Fantasia do Fornecedor;");
    // Punctuation does not count here: "123.456" and "123456" are equal.
    comparar(ExtrairDigitos(parte.ieRg), ExtrairDigitos(fornecedor.ieRg), "- Inscrição Estadual do Fornecedor;");
    comparar(parte.endereco, fornecedor.endereco, "- Endereço do Fornecedor;");
    comparar(parte.numeroEndereco, fornecedor.numeroEndereco, "- Número de Endereço do Fornecedor;");
    comparar(parte.bairro, fornecedor.bairro, "- Bairro do Fornecedor;");
    comparar(parte.cep, fornecedor.cep, "- Cep do Fornecedor;");
    // A phone field left untouched holds only its mask.
    if (TemDigitos(parte.fone))
        comparar(parte.fone, fornecedor.fone, "- Fone do Fornecedor;");
    comparar(parte.email, fornecedor.email, "- Email do Fornecedor;");
    return linhas;
}

QString PerguntaCadastroFornecedorTransportadora(const QString& nome)
{
    return QStringLiteral("O Sistema Detectou que a Transportadora ") + nome + ObterQuebraLinha() +
           QStringLiteral("não se Encontra Cadastrada no Sistema como Fornecedor. Desejas Efetuar o Cadastro "
                          "Automático do Fornecedor, conforme no Cadastro da Transportadora ?");
}

QString PerguntaAlteracaoFornecedorTransportadora(const QString& nome, const QString& diferencas)
{
    // The list is expected as DiferencasFornecedor returns it, with each line already ended, so
    // the break added after it leaves a blank line before the question.
    return QStringLiteral("O Sistema Detectou que os Dados do Cadastro do Fornecedor ") + nome + ObterQuebraLinha() +
           QStringLiteral("Estão Diferentes do Cadastro da Transportadora, conforme Abaixo:") + ObterQuebraLinha() +
           ObterQuebraLinha() + diferencas + ObterQuebraLinha() +
           QStringLiteral("Desejas Alterar os Dados do Cadastro do Fornecedor, conforme o Cadastro da Transportadora ?");
}
