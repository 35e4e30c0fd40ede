#pragma once
// Pieces of the stock screens' headers shared by the documents.
#include "frames/movimento_base.h"

// The header of a stock document: numbered by NUMERO, no lookup of its own,
// each save committed keeping the screen's transaction.
DeclaracaoCadastro DeclaracaoCabecalhoEstoque(const QString& tabela, const QStringList& campos,
                                              const QString& mensagemNumeroEmUso);
// The header of a requisition: "Pendente" when new, and its own lookup by
// number or by emission date (the index named).
DeclaracaoCadastro DeclaracaoCabecalhoRequisicao(const QString& tabela, const QStringList& campos,
                                                 const QString& classeConsulta, const QString& indiceEmissao);
// A stored requisition not yet finished, saved by the user's own "Gravar"
// (the button or F10), may be finished: the question, then "Concluído" on "Sim".
void PerguntarFinalizacaoRequisicao(TfrmCadastroBase& tela, const QString& pergunta);
// The history remark of a document made out to a person: name ( code ).
QString ObservacaoPessoa(const ui::DataCodeEdit* campo, const QVariant& codigo);

// The issue date: typed as dd/mm/yyyy, today when entered empty, required valid.
ui::DataLineEdit* AdicionarEmissao(TfrmMovimentoBase& tela);
// The employee field (lookup F4, registration F3), required.
ui::DataCodeEdit* AdicionarFuncionario(TfrmMovimentoBase& tela);
// A code column of an item grid naming a row of a registry: the description
// read as typed (a code not on file empties both), lookup by F4 and the cell
// button, registration by F3. podeAlterar, when set, may refuse a change
// (told there): the row keeps its code.
struct ColunaCadastroGrade {
    QString campo;
    QString campoDescricao;
    CadastroCodigo cadastro;
    QString modo = QStringLiteral("n");
    FiltroPesquisaEstruturado filtro;
    std::function<bool()> podeAlterar;
};
void ColunaCadastro(GradeDetalhe& grade, db::Transaction& tr, const ColunaCadastroGrade& coluna,
                    const QString& tituloTela);
// The cost-centre column (CENTRO_CUSTO, DESCRICAO_CENTRO).
void ColunaCentroCusto(GradeDetalhe& grade, db::Transaction& tr, const QString& tituloTela);
// The registration screen of a code column (F3), the caller's caption and
// screen code put back afterwards.
std::function<QString()> CadastroDaColuna(const QString& classe, const QString& tituloTela);

void RegistrarTelasStock();
