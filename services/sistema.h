#pragma once
// History log, server clock, numbering, reference tests and catalogue
// queries shared by every screen. They work on the data module's connection.
#include <QString>

// Appends and commits one LOG_SISTEMA row of the current company, numbered
// 1, 2, 3... within the company and the user. The caller's own change is already
// committed and never reported as failed: texts longer than their columns are
// cut; a database out of reach puts the row in erros.log; any other refusal
// is shown to the user in Portuguese.
void GravarLogSistema(int usuario, int tela, const QString& referencia, const QString& status,
                      const QString& observacao);
// The usual call: the logged user, the open screen and the three log globals.
void GravarLogSistemaAtual();
// The next history number of the user in the current company.
int ProximoNumeroLog(int usuario);
// The server's date and time, "dd/mm/yyyy hh:mm:ss".
QString DataHoraServidor();
// Next free NUMERO (or CADASTRO) of the table, within the current company
// when the table has EMPRESA.
int ProximoNumero(const QString& tabela);
bool ExisteReferencia(int empresa, int codigo, const QString& coluna, const QString& tabela);
// "Produto", "Material", "Cliente" or "Fornecedor": true when a movement uses the record.
bool VerificarRegistroMovimentado(int empresa, int codigo, const QString& tipo);

QString ChavePrimariaTabela(const QString& tabela);
QString ObterNomeChavePrimaria(const QString& tabela);
bool TabelaExiste(const QString& tabela);
bool VerificarViewExiste(const QString& view);
bool VerificarTriggerExiste(const QString& trigger);
bool VerificarIndiceExiste(const QString& tabela, const QString& indice);
bool CampoExiste(const QString& tabela, const QString& campo);
QString ObterTipoCampo(const QString& tabela, const QString& campo);
int ObterTamanhoCampo(const QString& tabela, const QString& campo);
QString ObterNomeComputador();

class Tdm;
// The same on a given data module (a second station in tests, a worker thread).
void GravarLogSistema(Tdm& modulo, int usuario, int tela, const QString& referencia, const QString& status,
                      const QString& observacao);
// The same row in the history of another company (work that wrote there).
void GravarLogSistemaEmpresa(Tdm& modulo, int empresa, int usuario, int tela, const QString& referencia,
                             const QString& status, const QString& observacao);
int ProximoNumeroLog(Tdm& modulo, int empresa, int usuario);
QString DataHoraServidor(Tdm& modulo);

namespace db {
class Transaction;
}
// The number after the company's highest NUMERO in the table (1 for the
// first), read in the caller's transaction.
int ProximoNumeroDaEmpresa(db::Transaction& transacao, const QString& tabela, int empresa);
// Characters a text column holds, as the catalogue says (read once per
// database and column); 0 for a column it does not know.
int TamanhoColunaTexto(db::Transaction& transacao, const QString& tabela, const QString& coluna);
// The text cut to the size (characters) of a text column, so that a long
// text keeps its start instead of being refused by the engine. A column the
// catalogue does not know leaves the text whole.
QString AjustarAoTamanhoColuna(db::Transaction& transacao, const QString& tabela, const QString& coluna,
                               const QString& texto);
