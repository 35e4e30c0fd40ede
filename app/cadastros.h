#pragma once
// Registries behind code fields: which table, code and name a field refers
// to, which lookup lists it and which screen registers it (F3).
#include <QPair>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

struct CadastroCodigo {
    QString tabela;                 // "CLIENTE"
    QString colunaCodigo;           // "CADASTRO"
    QString colunaNome;             // "NOME"
    bool porEmpresa = true;         // rows of the current company only
    QString classeConsulta;         // lookup screen: "Tfrmcons_cliente"
    QString indiceNome;             // IndicePesquisaNome of the lookup
    QString indiceAlternativo;      // IndicePesquisaAlternativo
    bool textoPesquisaNome = true;  // TextoPesquisa := the name shown
    QString classeCadastro;         // registration screen of F3; empty: none
};

namespace cadastros {
CadastroCodigo empresa();
CadastroCodigo usuarioSistema();
CadastroCodigo telaSistema();
CadastroCodigo cliente();
CadastroCodigo instrucaoCobranca();
CadastroCodigo formaPagamento();
CadastroCodigo representanteVenda();
} // namespace cadastros

struct LinhaCadastro {
    int codigo = 0;
    QString nome;
};

// The look-up query of a registry: code and name for codes between
// :CADASTRO_INICIAL and :CADASTRO_FINAL (and EMPRESA = :EMPRESA), by code.
QString SqlConsultaCadastro(const CadastroCodigo& cadastro);
// One code of the registry, of the current company where it has companies.
std::optional<LinhaCadastro> BuscarCadastro(db::Transaction& tr, const CadastroCodigo& cadastro, int codigo);
// The lowest and the highest code registered (codes 1 to 99999999).
std::optional<QPair<LinhaCadastro, LinhaCadastro>> FaixaCadastro(db::Transaction& tr,
                                                                 const CadastroCodigo& cadastro);

