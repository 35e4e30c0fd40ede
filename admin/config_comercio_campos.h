#pragma once
// The options of the company configuration screen, one line per control:
// the tab it stands on, its caption, the PARSIS column it edits and its kind.
// The screen builds and binds its controls from this table alone.
#include "frames/cadastros.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class TipoCampoConfig {
    Marcador,        // check box: "2" ticked, "1" clear
    Texto,           // one-line edit (text, integer or time column)
    Numero,          // one-line edit of a double column
    Data,            // date dd/mm/yyyy
    Escolha,         // list of items: their text is stored, or the stored value given
    GrupoRadio,      // radio buttons under the caption, stored as Escolha
    Codigo,          // code of another table with its description beside it
    Imagem,          // picture kept in a blob
    TextoRico,       // formatted text kept as RTF
    Senha,           // password of an outside service, stored as typed and never shown
    SenhaSupervisor, // supervisor password, stored as its hash and never shown
    Pasta,           // folder, with a button that chooses it
};

// Which registry a code field refers to.
enum class CadastroConfig {
    Nenhum,
    PlanoContas,
    FormaPagamento,
    FormaPagamentoContabil,  // only payment forms of kind "Contábil"
    FormaPagamentoDevolucao, // kept only when it exists and is of kind "Contábil"
    SituacaoTitulo,
    CentroCusto,
    RegimeTributario,
    Cliente,
    NaturezaOperacao,
    GastoFixoMensal,
    Empresa,
};

struct CampoConfig {
    QStringList aba;      // tab path: {"Vendas", "Nota Fiscal", " Geral "}
    QString rotulo;       // caption as shown (empty: none)
    QString coluna;       // PARSIS column
    TipoCampoConfig tipo = TipoCampoConfig::Texto;
    QStringList itens;    // items of a list
    QStringList valores;  // stored value of each item; empty: the item's text
    QString descricao;    // caption of the description beside a code
    CadastroConfig cadastro = CadastroConfig::Nenhum;
};

// Every control of the screen, in screen order.
const std::vector<CampoConfig>& CamposConfiguracao();
// The line of a column; nullptr when the screen has no control for it.
const CampoConfig* CampoConfiguracao(const QString& coluna);

// The tabs in their order: each entry a path, parents before their children.
const std::vector<QStringList>& AbasConfiguracao();

// The registry behind a code field: table, code and name columns, lookup and
// registration screens, index.
CadastroCodigo CadastroDoCampo(CadastroConfig cadastro);
// Codes of text (chart of accounts, natures of operation) and their longest length.
bool CodigoTexto(CadastroConfig cadastro);
int TamanhoCodigoTexto(CadastroConfig cadastro);
