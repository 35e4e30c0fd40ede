#pragma once
// The station of the customer tests: the company's parameters, cities and a
// postal code, the tables a customer names, and a valid customer typed on
// the screen.
#include "parties/tests/fornecedores_teste.h"
#include "parties/ucad_cliente.h"
#include "parties/ucons_cliente.h"
#include "frames/menu_principal.h"

namespace clientesteste {
using namespace fornecedoresteste;
inline const QString CpfValido = QStringLiteral("111.444.777-35");
} // namespace clientesteste

class Clientes : public Fornecedores {
protected:
    void SetUp() override
    {
        Fornecedores::SetUp();
        NomeClienteAtual.clear();
        ClienteAtual = 0;
        executar("UPDATE PARSIS SET UTILIZA_LIMITE_CREDITO = '2', UTILIZA_TABELA_PRECO_VENDA = '2' WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        const QString natureza =
            QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)");
        executar(natureza, {{"E", EmpresaAtual}, {"C", "5102"}, {"D", "VENDA NO ESTADO"}});
        executar(natureza, {{"E", EmpresaAtual}, {"C", "6102"}, {"D", "VENDA FORA DO ESTADO"}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 7, 'VENDEDOR SETE', '1')",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        NomeClienteAtual.clear();
        ClienteAtual = 0;
        Fornecedores::TearDown();
    }

    void parametro(const char* coluna, bool ligado)
    {
        executar(QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = :E").arg(QString::fromLatin1(coluna)),
                 {{"V", ligado ? "2" : "1"}, {"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }

    // A customer that passes every check, on the screen's new row.
    static void preencherCliente(Tfrmcad_cliente& t)
    {
        using namespace clientesteste;
        const QVariantMap valores{
            {"NOME", "CLIENTE TESTE"},   {"ENDERECO", "RUA DO COMERCIO"}, {"NUMERO_ENDERECO", "10"},
            {"BAIRRO", "CENTRO"},        {"CEP", CepBlumenau},            {"CODIGO_CIDADE", Blumenau},
            {"CIDADE", "BLUMENAU"},      {"ESTADO", "SC"},                {"PAIS", 1058},
            {"CNPJ_CPF", CnpjValido},    {"IE_RG", IeSc},                 {"FONE", "(047)99999-9999"},
            {"PLANO_CONTAS", ContaAnalitica}, {"EMAIL", "nfe@cliente.com"}, {"ENQUADRAMENTO_TRIBUTARIO", "Lucro Real"},
        };
        for (auto it = valores.begin(); it != valores.end(); ++it)
            t.query1->field(it.key()).setValue(it.value());
    }

    // A customer stored by another station.
    void gravarCliente(int codigo, const QString& nome, const QVariant& cnpjCpf = QVariant(), int empresa = 0,
                       const QString& cidade = QStringLiteral("BLUMENAU"), const QString& inativo = QStringLiteral("1"),
                       const QString& bloqueado = QStringLiteral("1"))
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA, CNPJ_CPF, CIDADE, INATIVO, BLOQUEAR_VENDA, "
                 "FONE) VALUES (:E, :C, :N, :F, :CNPJ, :CI, :I, :B, '(047)11111-1111')",
                 {{"E", empresa ? empresa : EmpresaAtual},
                  {"C", codigo},
                  {"N", nome},
                  {"F", nome.left(20)},
                  {"CNPJ", cnpjCpf},
                  {"CI", cidade},
                  {"I", inativo},
                  {"B", bloqueado}});
    }

    // Tables shared by every company where 0 is a code: the row 0 the seed
    // gives, added only where missing.
    void garantirCodigoZero(const char* tabela)
    {
        executar(QStringLiteral("INSERT INTO %1 (CADASTRO, DESCRICAO) SELECT 0, 'CODIGO ZERO' FROM RDB$DATABASE "
                                "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE CADASTRO = 0)")
                     .arg(QString::fromLatin1(tabela)));
    }
    QString descricaoZero(const char* tabela)
    {
        return ler(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE CADASTRO = 0").arg(QString::fromLatin1(tabela)));
    }

    int contarClientes(int empresa = 0)
    {
        return linhas("SELECT COUNT(*) FROM CLIENTE WHERE EMPRESA = :E", {{"E", empresa ? empresa : EmpresaAtual}})
            .value(0)
            .toInt();
    }
};
