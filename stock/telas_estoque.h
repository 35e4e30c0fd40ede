#pragma once
// Pieces of the stock screens' headers shared by the documents.
#include "frames/colunas_cadastro_grade.h"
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
void RegistrarTelasStock();
