#pragma once
// What the lookups of the classification tables share: the table lookup of
// code and description, the list of every subgroup with its group (and of
// every subfamily with its family), and the list of structure nodes.
#include "fiscal_tables/consultas_fiscais.h"

// Code and description of a table of the company (TfrmTela_Cons_Nome).
DeclaracaoConsulta DeclaracaoTabelaClassificacao(const QString& titulo, const QString& tabela,
                                                 const QString& tituloDescricao);

// A legal text of several lines per row (SPED genres, the service list): one
// line of its first 150 characters in the grid and the whole text in the memo
// below; "Pesquisar pela Descrição ( F2 )" (ticked first) says how the next
// search orders; inactive rows only with F12, in red. Opens from the first row.
DeclaracaoConsulta DeclaracaoDescricaoEmMemo(const QString& titulo, const QString& tabela,
                                             const QString& tituloDescricao);
TfrmConsultaFiscal::Inicio InicioDescricaoEmMemo();

// The rows of one parent only (GrupoSelecionado), without "Novo".
DeclaracaoConsulta DeclaracaoTabelaDoPai(const QString& titulo, const QString& tabela, const QString& colunaPai,
                                         const QString& tituloDescricao);

// Every child row of the company with its parent, in four orders (F1 to F4):
// child code, child description, parent code, parent description.
struct TextosConsultaFilhos {
    QString titulo;
    QString tabela;       // "SUBGRUPO_PRODUTO"
    QString tabelaPai;    // "GRUPO_PRODUTO"
    QString colunaPai;    // "GRUPO"
    QString tituloCodigo, tituloDescricao, tituloPai, tituloDescricaoPai;
    QStringList caixas;   // the four order boxes
};
DeclaracaoConsulta DeclaracaoConsultaFilhos(const TextosConsultaFilhos& textos);

// Answers the child in CodigoSelecionado and its parent in GrupoSelecionado.
// Opens in the parent-code order from the first row; one order box is always
// ticked.
class TfrmConsultaFilhos : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    TfrmConsultaFilhos(const QString& nomeFormulario, const TextosConsultaFilhos& textos, QWidget* parent = nullptr);
};

// The nodes of a structure table of the company, from the first one, by code
// or, with "Ordenar pela Descrição", by description; inactive nodes only with
// F6. The answer is the stored code in TextoPesquisa. modoCodigo: the
// prompt's mode for codes.
DeclaracaoConsulta DeclaracaoConsultaEstrutura(const QString& titulo, const QString& tabela,
                                               const QString& tituloDescricao, const QString& modoCodigo);

class TfrmConsultaEstrutura : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    TfrmConsultaEstrutura(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent = nullptr);
};
