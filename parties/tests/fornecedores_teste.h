#pragma once
// The station of the supplier tests: the company's parameters, cities and a
// postal code, the code tables a supplier names, and a valid supplier typed
// on the screen.
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_fornecedor.h"
#include "services/parsis.h"
#include "services/relogio.h"

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
QT_END_NAMESPACE

namespace fornecedoresteste {

constexpr int Blumenau = 9900101;  // SC, the company's state
constexpr int Curitiba = 9900102;  // PR
constexpr int Miami = 9900103;     // abroad ("EX")
inline const QString CepBlumenau = QStringLiteral("89.010-000");
inline const QString CnpjValido = QStringLiteral("11.222.333/0001-81");
inline const QString IeSc = QStringLiteral("251.040.852");
inline const QString ContaAnalitica = QStringLiteral("01.01.01.01.001");
inline const QString ContaSintetica = QStringLiteral("01.01.00.00.000");

} // namespace fornecedoresteste

class Fornecedores : public TelasParties {
protected:
    void SetUp() override
    {
        using namespace fornecedoresteste;
        TelasParties::SetUp();
        ReiniciarCadastroAutomatico();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 30)); });
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (2496, 'ESTADOS UNIDOS') MATCHING (CADASTRO)");
        const QString cidade = QStringLiteral("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, PAIS) "
                                              "VALUES (:C, :N, :E, :P) MATCHING (CADASTRO)");
        executar(cidade, {{"C", Blumenau}, {"N", "BLUMENAU"}, {"E", "SC"}, {"P", 1058}});
        executar(cidade, {{"C", Curitiba}, {"N", "CURITIBA"}, {"E", "PR"}, {"P", 1058}});
        executar(cidade, {{"C", Miami}, {"N", "MIAMI"}, {"E", "EX"}, {"P", 2496}});
        executar("UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) "
                 "VALUES (:C, :CI, 'BLUMENAU', 'SC') MATCHING (CADASTRO)",
                 {{"C", CepBlumenau}, {"CI", Blumenau}});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, GERA_SPED_FISCAL, OBRIGA_PLANO_CONTAS_FORNECEDOR) "
                 "VALUES (:E, 'EMPRESA DOS FORNECEDORES', 'SC', '1', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'INDUSTRIA')",
                 {{"E", EmpresaAtual}});
        const QString conta = QStringLiteral("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) "
                                             "VALUES (:E, :C, :D, :T)");
        executar(conta, {{"E", EmpresaAtual}, {"C", ContaAnalitica}, {"D", "FORNECEDORES"}, {"T", "Analítico"}});
        executar(conta, {{"E", EmpresaAtual}, {"C", ContaSintetica}, {"D", "ATIVO"}, {"T", "Sintético"}});
        const QString natureza =
            QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)");
        executar(natureza, {{"E", EmpresaAtual}, {"C", "1.102"}, {"D", "COMPRA NO ESTADO"}});
        executar(natureza, {{"E", EmpresaAtual}, {"C", "2.102"}, {"D", "COMPRA FORA DO ESTADO"}});
        const QString aliquota =
            QStringLiteral("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME) VALUES (:E, :S, :N)");
        executar(aliquota, {{"E", EmpresaAtual}, {"S", "SC"}, {"N", "SANTA CATARINA"}});
        executar(aliquota, {{"E", EmpresaAtual}, {"S", "PR"}, {"N", "PARANA"}});
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        ReiniciarCadastroAutomatico();
        DefinirRelogioEstacao(nullptr);
        TelasParties::TearDown();
    }

    // "2" or "1" into the company's switches.
    void parametros(bool sped, bool obrigaPlano)
    {
        executar("UPDATE PARSIS SET GERA_SPED_FISCAL = :S, OBRIGA_PLANO_CONTAS_FORNECEDOR = :P WHERE EMPRESA = :E",
                 {{"S", sped ? "2" : "1"}, {"P", obrigaPlano ? "2" : "1"}, {"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }

    // A supplier that passes every check, on the screen's new row.
    static void preencher(Tfrmcad_fornecedor& t)
    {
        using namespace fornecedoresteste;
        const QVariantMap valores{
            {"NOME", "FORNECEDOR TESTE"}, {"ENDERECO", "RUA DAS INDUSTRIAS"}, {"NUMERO_ENDERECO", "100"},
            {"BAIRRO", "CENTRO"},         {"CEP", CepBlumenau},               {"CIDADE", Blumenau},
            {"PAIS", 1058},               {"CNPJ_CPF", CnpjValido},           {"IE_RG", IeSc},
            {"FONE", "(047)99999-9999"},  {"TIPO_FORNECEDOR", 1},              {"PLANO_CONTAS", ContaAnalitica},
        };
        for (auto it = valores.begin(); it != valores.end(); ++it)
            t.query1->field(it.key()).setValue(it.value());
    }

    // A supplier stored by another station; its code.
    int gravarFornecedor(int codigo, const QString& nome, const QVariant& cnpjCpf = QVariant(),
                         const QString& inativo = QStringLiteral("1"))
    {
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, CIDADE, PAIS, INATIVO, FONE, FANTASIA, "
                 "EMAIL) VALUES (:E, :C, :N, :CNPJ, :CI, 1058, :I, '(047)11111-1111', 'FANTASIA', 'x@y.com')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"CNPJ", cnpjCpf},
                  {"CI", fornecedoresteste::Blumenau}, {"I", inativo}});
        return codigo;
    }

    int contarFornecedores()
    {
        return linhas("SELECT COUNT(*) FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).value(0).toInt();
    }
};
