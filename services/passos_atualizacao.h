#pragma once
// The steps of the recorded schema upgrade as each subsystem declares them.
// A subsystem registers its steps here from its registration function; the
// upgrade engine (maintenance/) runs them in order. What a step's structure
// may do to the database is the interface below, which the engine provides.
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

// The schema-change operations and catalogue checks a step's structure uses.
// Each statement is sent, committed and logged by the engine.
class OperacoesEsquema {
public:
    virtual ~OperacoesEsquema() = default;

    virtual const db::Database& banco() const = 0;

    virtual void AdicionarLinha(const QString& linha, bool limpar) = 0;
    virtual bool ExecutarScript() = 0;
    virtual void ExcluirTrigger(const QString& nome) = 0;
    virtual void ExcluirView(const QString& nome) = 0;
    // Drops the procedure when the database has it.
    virtual void ExcluirProcedimento(const QString& nome) = 0;
    virtual bool RenomearCampo(const QString& campoAntigo, const QString& campoNovo, const QString& tabela) = 0;
    virtual bool AlterarTipoCampo(const QString& campo, const QString& tabela, const QString& tipo,
                                  const QString& tamanho) = 0;
    virtual void AtualizarValorCampo(const QString& campo, const QString& tabela, const QString& valor,
                                     const QString& condicao) = 0;
    virtual bool AdicionarCampo(const QString& campo, const QString& tabela, const QString& tipo,
                                const QString& tamanho, const QString& padrao, const QString& obrigatorio) = 0;
    virtual bool ExcluirCampo(const QString& campo, const QString& tabela) = 0;
    virtual bool CadastrarTelaSistema(const QString& nomeFormulario, const QString& descricao, int modulo,
                                      bool bloqueado) = 0;
    virtual bool CriarIndice(const QString& indice, const QString& tabela, const QString& colunas,
                             bool descendente) = 0;
    virtual bool ExecutarDDL(const QString& texto) = 0;
    // The missing columns of a table as the schema files define them (a step
    // that fills new columns adds them first).
    virtual void CompletarTabela(const QString& tabela) = 0;
    // A sequence the step's data work uses, created when missing.
    virtual void CompletarSequencia(const QString& nome) = 0;

    // The column's definition in the schema files ("NOME TIPO ..."), empty
    // when the files do not define it; whether the files define the table.
    virtual QString DefinicaoColunaEsquema(const QString& tabela, const QString& campo) = 0;
    virtual bool TabelaNoEsquema(const QString& tabela) = 0;

    // Marks of work bound to what a step added ("TABELA.CAMPO", "TABELA"):
    // kept with the step's row in the same commit as the next statement sent,
    // so a run cut short leaves them for the next run. Cleared when the step
    // is done.
    virtual void Marcar(const QString& marca) = 0;
    virtual bool Marcado(const QString& marca) const = 0;
    virtual QSet<QString> Marcas() const = 0;

    // A line of the step's own in the upgrade log.
    virtual void RegistrarLinhaLog(const QString& linha) = 0;

    // Catalogue checks on the run's attachment.
    virtual bool TabelaExiste(const QString& tabela) = 0;
    virtual bool CampoExiste(const QString& tabela, const QString& campo) = 0;
    virtual bool CampoObrigatorio(const QString& tabela, const QString& campo) = 0;
    virtual bool IndiceExiste(const QString& tabela, const QString& indice) = 0;
    virtual bool TriggerExiste(const QString& nome) = 0;
    virtual bool ViewExiste(const QString& nome) = 0;
    virtual int TamanhoCampo(const QString& tabela, const QString& campo) = 0;
    virtual QString TipoCampo(const QString& tabela, const QString& campo) = 0;
};

// One recorded step: a stable id (never reused), its description (shown in
// the pending list and the progress window), its structure (the schema-change
// operations, each committed at once) and its data work (one transaction,
// committed with the step's "Concluído" row). Either may be empty.
struct PassoAtualizacao {
    QString id;
    QString descricao;
    std::function<void(OperacoesEsquema&)> estrutura;
    std::function<void(db::Transaction&)> dados;
};

// Adds a step after those registered before it. A subsystem registers its
// steps from its registration function, which the program calls in
// subsystem order, e.g.:
//   RegistrarPassoAtualizacao({"senhas_usuario_cifradas", "Senhas dos usuários cifradas", {}, CifrarSenhas});
// An id registered twice replaces nothing and is ignored.
void RegistrarPassoAtualizacao(PassoAtualizacao passo);
// The steps the subsystems registered, in order.
const std::vector<PassoAtualizacao>& PassosRegistrados();

// A table whose key column turns from an integer into text, made anew: its
// rows wait in a copy (TABELA_ANTIGO, the name cut to fit, with definicaoCopia) while the table is
// dropped and created again from the schema files, and come back as new rows
// (changing the column in place leaves back versions of the rows, kept for
// the run's own lock, that the new key would find empty). Each stage is
// skipped when a run cut short did it. colunasAntigas: the columns copied;
// restricao/colunasChave: the primary key put back.
void ReconstruirComChaveTexto(OperacoesEsquema& a, const QString& tabela, const QString& coluna,
                              const QString& colunasAntigas, const QString& definicaoCopia,
                              const QString& restricao, const QString& colunasChave);

// The same for any reason to make a table anew (refazer), keeping only the
// rows that meet condicaoLinhas (a condition on the table's alias T).
void ReconstruirTabela(OperacoesEsquema& a, const QString& tabela, bool refazer, const QString& colunasAntigas,
                       const QString& definicaoCopia, const QString& restricao, const QString& colunasChave,
                       const QString& condicaoLinhas = {});

// A column the engine cannot change in place (substituir) taken over by one
// of the files' definition: renamed aside (CAMPO_OLD), made anew, its values
// copied through `copia` (an expression of the old column, %1), the old one
// dropped. Each stage is skipped when a run cut short did it.
void SubstituirColuna(OperacoesEsquema& a, const QString& tabela, const QString& campo, bool substituir,
                      const QString& copia);

// A column made NOT NULL; its rows without a value are deleted first
// (excluirSemValor) or keep it optional, said in the log.
void TornarCampoObrigatorio(OperacoesEsquema& a, const QString& tabela, const QString& campo, bool excluirSemValor);

// A text column made wider in place (stored values kept); nothing when the
// table or column is missing or already that wide.
void AlargarColunaTexto(OperacoesEsquema& a, const QString& tabela, const QString& campo, int tamanho);

// The lines of `tabela` (their document's number in `coluna`) whose document,
// a row of `documentos` of the same company and number, is no longer stored.
// Names are the program's own.
void RemoverLinhasSemDocumento(db::Transaction& tr, const QString& tabela, const QString& coluna,
                               const QString& documentos);

// Size of a text column as the catalogue has it, in characters (0 when the
// column is missing).
int TamanhoColunaCatalogo(db::Transaction& tr, const QString& tabela, const QString& campo);
