#pragma once
// Three companies of a test's own for what reads or writes several companies:
// `outra` gives the test company's register codes to other parties (the same
// code, another CNPJ/CPF or description), `duplicada` holds the very same
// parties under the same codes, as a company whose registers were copied from
// the test company's (its CNPJ/CPF typed without punctuation). The parties of
// the test company and of `duplicada` are named "ALFA ...", those of `outra`
// "BETA ...".
#include "tests/support/test_database.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace empresaspartes {

// The code each register gives its party in the three companies (one few
// other fixtures use).
inline constexpr int Cliente = 95;
inline constexpr int Fornecedor = 95;
inline constexpr int Representante = 95;
inline constexpr int Transportadora = 95;
inline constexpr int Funcionario = 95;
inline constexpr int Conta = 95;
inline constexpr int CentroCusto = 95;
inline constexpr int TipoFornecedor = 95;
inline constexpr int FormaPagamento = 95;
inline constexpr int Instrucao = 95;
inline constexpr int Natureza = 95;
inline constexpr int GastoFixo = 95;
inline constexpr int Grupo = 95;
inline constexpr int Subgrupo = 1;
inline constexpr int Produto = 95;
inline const QString PlanoContas = QStringLiteral("03.09.05.09.095");

// The party's name in a company: "ALFA <register>" or "BETA <register>".
inline QString alfa(const QString& registro) { return QStringLiteral("ALFA ") + registro; }
inline QString beta(const QString& registro) { return QStringLiteral("BETA ") + registro; }

struct Empresas {
    int propria = 0;
    int outra = 0;
    int duplicada = 0;
    bool ehOutra(int empresa) const { return empresa == outra; }
};

using Inserir = std::function<void(const QString& tabela, const QVariantMap& valores)>;

// The company parameters of both other companies and the registers of all
// three (the test company's parameters are the test's own).
inline Empresas criar(int propria, const Inserir& inserir)
{
    Empresas e;
    e.propria = propria;
    e.outra = testsupport::novaEmpresa();
    e.duplicada = testsupport::novaEmpresa();
    inserir(QStringLiteral("PARSIS"), {{"EMPRESA", e.outra}, {"INSTITUICAO", QStringLiteral("Outra Empresa Ltda")}});
    inserir(QStringLiteral("PARSIS"),
            {{"EMPRESA", e.duplicada}, {"INSTITUICAO", QStringLiteral("Empresa Duplicada Ltda")}});
    for (const int empresa : {e.propria, e.outra, e.duplicada}) {
        const bool outra = e.ehOutra(empresa);
        const auto nome = [outra](const QString& r) { return outra ? beta(r) : alfa(r); };
        // The same party typed with and without punctuation.
        const QString cnpj = outra                     ? QStringLiteral("22.222.222/0001-22")
                             : empresa == e.duplicada ? QStringLiteral("11111111000111")
                                                      : QStringLiteral("11.111.111/0001-11");
        const QString cpf = outra ? QStringLiteral("222.222.222-22") : QStringLiteral("111.111.111-11");
        const QVariantMap base{{"EMPRESA", empresa}};
        const auto comum = [&](const QVariantMap& extra) {
            QVariantMap v = base;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                v.insert(it.key(), it.value());
            return v;
        };
        inserir(QStringLiteral("CLIENTE"),
                comum({{"CADASTRO", Cliente}, {"NOME", nome("CLIENTE")}, {"CNPJ_CPF", cnpj}}));
        inserir(QStringLiteral("FORNECEDOR"),
                comum({{"CADASTRO", Fornecedor}, {"NOME", nome("FORNECEDOR")}, {"CNPJ_CPF", cnpj}}));
        inserir(QStringLiteral("REPRESENTANTE_VENDA"),
                comum({{"CADASTRO", Representante},
                       {"NOME", nome("REPRESENTANTE")},
                       {"CNPJ_CPF", cpf},
                       {"EMAIL", outra ? QStringLiteral("beta@outra.example") : QStringLiteral("alfa@propria.example")}}));
        inserir(QStringLiteral("TRANSPORTADORA"),
                comum({{"CADASTRO", Transportadora}, {"NOME", nome("TRANSPORTADORA")}, {"CNPJ_CPF", cnpj}}));
        inserir(QStringLiteral("FUNCIONARIO"), comum({{"CADASTRO", Funcionario}, {"NOME", nome("FUNCIONARIO")}, {"CPF", cpf}}));
        for (const auto& [tabela, codigo, registro] :
             {std::tuple{"CONTA", Conta, "CONTA"}, std::tuple{"CENTRO_CUSTO", CentroCusto, "CENTRO DE CUSTO"},
              std::tuple{"TIPO_FORNECEDOR", TipoFornecedor, "TIPO"},
              std::tuple{"FORMA_PAGAMENTO", FormaPagamento, "FORMA"},
              std::tuple{"INSTRUCAO_COBRANCA", Instrucao, "INSTRUCAO"},
              std::tuple{"NATUREZA_OPERACAO", Natureza, "NATUREZA"},
              std::tuple{"GASTO_FIXO_MENSAL", GastoFixo, "GASTO"}, std::tuple{"GRUPO_PRODUTO", Grupo, "GRUPO"}})
            inserir(QString::fromLatin1(tabela),
                    comum({{"CADASTRO", codigo}, {"DESCRICAO", nome(QString::fromLatin1(registro))}}));
        inserir(QStringLiteral("SUBGRUPO_PRODUTO"),
                comum({{"GRUPO", Grupo}, {"CADASTRO", Subgrupo}, {"DESCRICAO", nome("SUBGRUPO")}}));
        inserir(QStringLiteral("PLANO_CONTAS"), comum({{"CADASTRO", PlanoContas}, {"DESCRICAO", nome("RECEITA")}}));
        inserir(QStringLiteral("PRODUTO"),
                comum({{"CADASTRO", Produto},
                       {"DESCRICAO", nome("PRODUTO")},
                       {"REFERENCIA", outra ? QStringLiteral("REF-BETA") : QStringLiteral("REF-ALFA")},
                       {"GRUPO", Grupo}}));
    }
    return e;
}

} // namespace empresaspartes
