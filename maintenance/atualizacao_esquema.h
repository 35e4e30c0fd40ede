#pragma once
// The recorded schema upgrade. A run works on an attachment of its own and
// holds the ATUALIZACAO_ESQUEMA row "EXECUCAO" locked from start to end, so
// one station at a time upgrades. It runs, in program order, the steps the
// database has not recorded as done (each step once: its structure
// statements commit one by one, its data work commits with its "Concluído"
// row), then completes the layout from the schema files a new database is
// made from, stamps the version of the run and the layout's fingerprint.
// Every statement sent goes to the upgrade log; a failed statement stops the
// run, and the next run resumes at the step that failed.
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "services/passos_atualizacao.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

inline const QString SituacaoConcluido = QStringLiteral("Concluído");
inline const QString SituacaoPendente = QStringLiteral("Pendente");
// The row a run holds locked; its DESCRICAO keeps the fingerprint of the
// layout the last complete run left.
inline const QString PassoExecucao = QStringLiteral("EXECUCAO");

// The program's version, as the step rows record it.
QString VersaoProgramaEsquema();
// The version a run stamps on every company: "2." and the year's last two
// digits and the month of the moment the upgrade screen was opened.
QString VersaoEsquemaExecucao(const QDateTime& momento);

// ---- the upgrade log --------------------------------------------------------

// Upgrade_dd-mm-yyyy_hh-mm.txt in the "Upgrade" folder of the server folder:
// one entry per statement sent, in Windows-1252 with CR LF line ends.
class LogAtualizacao {
public:
    // Creates the file (emptied when it exists), making the folder.
    LogAtualizacao(const QString& pastaServidor, const QDateTime& momento);
    static QString Caminho(const QString& pastaServidor, const QDateTime& momento);

    bool aberto() const { return arquivo_.isOpen(); }
    QString caminho() const { return arquivo_.fileName(); }
    // When the screen that runs the upgrade was opened.
    QDateTime momento() const { return momento_; }
    // The statement as sent, then the database line and the rule, or the
    // error line first after a failure.
    void registrarSucesso(const QString& comando);
    void registrarFalha(const QString& comando, const QString& erro);
    // A line of a step's own (the engine's notes).
    void registrarLinha(const QString& linha);
    void fechar();

private:
    void escrever(const QString& texto);
    QFile arquivo_;
    QString linhaBanco_;
    QDateTime momento_;
};

// ---- errors -----------------------------------------------------------------

// A run that stopped: the step (or the layout completion) and the reason.
class ErroAtualizacao : public std::runtime_error {
public:
    ErroAtualizacao(QString passo, QString mensagem);
    QString passo;
    QString mensagem;
};

// Another station runs the upgrade, or other attachments are open.
class AtualizacaoRecusada : public std::runtime_error {
public:
    explicit AtualizacaoRecusada(const QString& mensagem);
    QString mensagem;
};

// ---- steps --------------------------------------------------------------------

class AtualizacaoEsquema;
struct CatalogoEsquemaBanco;

// The engine's own steps first, then the registered ones
// (RegistrarPassoAtualizacao, services/passos_atualizacao.h), in order.
std::vector<PassoAtualizacao> PassosAtualizacao();

// ---- the state of a database ------------------------------------------------

enum class SituacaoEsquema { Atual, Pendente, MaisNovo };

struct EstadoEsquema {
    SituacaoEsquema situacao = SituacaoEsquema::Atual;
    QStringList pendentes;     // descriptions of the steps not done, in order
    QStringList desconhecidos; // step ids this program does not know
    bool layoutDiferente = false;
};

// SHA-256 of the statements of the schema files (comments outside the
// statements do not count).
QString ImpressaoDigitalEsquema();
EstadoEsquema VerificarEstadoEsquema(const db::Database& banco);
// A database just made from the schema files: every step done, the
// fingerprint of these files.
void RegistrarEsquemaCriado(const db::Database& banco);
// The layout of a database as sorted lines (columns with type, size, default
// and not null; indexes with segments; keys; sequences; triggers, procedures,
// functions and views with their sources): two databases of one layout give
// the same lines.
QStringList DescricaoCatalogoEsquema(const db::Database& banco);

// ---- the engine ---------------------------------------------------------------

class AtualizacaoEsquema : public OperacoesEsquema {
public:
    // banco: the run's own attachment; log: the upgrade log of the screen.
    AtualizacaoEsquema(db::Database banco, std::shared_ptr<LogAtualizacao> log, const QString& estacao, int usuario);
    ~AtualizacaoEsquema() override;
    AtualizacaoEsquema(const AtualizacaoEsquema&) = delete;
    AtualizacaoEsquema& operator=(const AtualizacaoEsquema&) = delete;

    LogAtualizacao& log() { return *log_; }
    const db::Database& banco() const override { return banco_; }

    // The run: lock, steps, layout, version and fingerprint. Throws
    // AtualizacaoRecusada before anything is written, ErroAtualizacao when a
    // statement failed. progresso gets each step's description.
    // Answers the number of statements sent.
    int Executar(const std::function<void(const QString&)>& progresso = {});

    // The steps this run knows, in order (the program's by default).
    std::vector<PassoAtualizacao> passos;
    // Test hook: called after each commit of a step's structure and before
    // its data work, with the step id; may throw to cut the run short.
    std::function<void(const QString&)> aposEstrutura;
    // Test hook: called after each statement a step commits, with the step id.
    std::function<void(const QString&)> aposComando;
    // Test hook: the schema files the layout is completed from (the
    // program's own by default).
    std::vector<std::pair<QString, QString>> scriptsEsquema;
    // Test hook: opens a new database made from these schema files, the
    // scratch database the layout is read from (and dropped after); by
    // default one is created, once per set of files in the process.
    static inline std::function<db::Database(const std::vector<std::pair<QString, QString>>&)> abrirRascunhoEsquema;
    // Other attachments that do not prevent a run: none in the program;
    // tests that hold a second connection on purpose name its process id.
    bool ignorarOutrasConexoesDoProcesso = true;

    // ---- schema-change operations (statement texts of the log) ----
    void AdicionarLinha(const QString& linha, bool limpar) override;
    bool ExecutarScript() override;
    void ExcluirTrigger(const QString& nome) override;
    void ExcluirView(const QString& nome) override;
    // Drops the procedure when the database has it.
    void ExcluirProcedimento(const QString& nome) override;
    bool RenomearCampo(const QString& campoAntigo, const QString& campoNovo, const QString& tabela) override;
    bool AlterarTipoCampo(const QString& campo, const QString& tabela, const QString& tipo, const QString& tamanho) override;
    void AtualizarValorCampo(const QString& campo, const QString& tabela, const QString& valor,
                             const QString& condicao) override;
    bool AdicionarCampo(const QString& campo, const QString& tabela, const QString& tipo, const QString& tamanho,
                        const QString& padrao, const QString& obrigatorio) override;
    bool ExcluirCampo(const QString& campo, const QString& tabela) override;
    bool CadastrarTelaSistema(const QString& nomeFormulario, const QString& descricao, int modulo, bool bloqueado) override;
    bool CriarIndice(const QString& indice, const QString& tabela, const QString& colunas, bool descendente) override;
    bool ExecutarDDL(const QString& texto) override;
    // The missing columns of a table as the schema files define them (a step
    // that fills new columns adds them first).
    void CompletarTabela(const QString& tabela) override;
    // A sequence the step's data work uses, created when missing.
    void CompletarSequencia(const QString& nome) override;

    // The column's definition in the schema files ("NOME TIPO ..."), empty
    // when the files do not define it; whether the files define the table.
    QString DefinicaoColunaEsquema(const QString& tabela, const QString& campo) override;
    bool TabelaNoEsquema(const QString& tabela) override;

    // Marks of work bound to what a step added ("TABELA.CAMPO", "TABELA"):
    // a mark is kept with the step's row in the same commit as the next
    // statement sent, so a run cut short leaves it for the next run, which
    // then does the work the mark stands for. Cleared when the step is done.
    void Marcar(const QString& marca) override;
    bool Marcado(const QString& marca) const override { return marcas_.contains(marca); }
    QSet<QString> Marcas() const override { return marcas_; }
    void RegistrarLinhaLog(const QString& linha) override { log_->registrarLinha(linha); }

    // Catalogue checks on the run's attachment.
    bool TabelaExiste(const QString& tabela) override;
    bool CampoExiste(const QString& tabela, const QString& campo) override;
    bool CampoObrigatorio(const QString& tabela, const QString& campo) override;
    bool IndiceExiste(const QString& tabela, const QString& indice) override;
    bool TriggerExiste(const QString& nome) override;
    bool ViewExiste(const QString& nome) override;
    int TamanhoCampo(const QString& tabela, const QString& campo) override;
    QString TipoCampo(const QString& tabela, const QString& campo) override;

    int comandosEnviados() const { return comandos_; }

private:
    // Sends one statement in a transaction of its own and commits it; logs it.
    // Throws ErroAtualizacao (logged) when the engine refuses it.
    void enviar(const QString& texto, const std::function<void(db::Transaction&)>& antesCommit = {},
                bool semParametros = true);
    void recusarMateriasPrimasSeparadas();
    void travar();
    void liberar();
    void prepararTabela();
    void executarPasso(const PassoAtualizacao& passo);
    void completarLayout();
    void completarTabela(const QString& tabela, const CatalogoEsquemaBanco& atual, const QString& etapa);
    void finalizar();
    CatalogoEsquemaBanco& catalogoEsquema();

    db::Database banco_;
    QString estacao_;
    int usuario_;
    std::shared_ptr<LogAtualizacao> log_;
    QStringList buffer_;
    std::unique_ptr<db::Transaction> trava_;
    QString passoAtual_;
    bool passoRegistrado_ = false;
    int comandos_ = 0;
    std::shared_ptr<CatalogoEsquemaBanco> catalogo_;
    QSet<QString> marcas_;
    QStringList marcasAGravar_;
};

// ---- reference-data scripts ---------------------------------------------------

// The nine files of "Upgrade/SQL" in the server folder, in their order, each
// limited to its own table.
struct ScriptReferencia {
    QString arquivo;
    QString tabela;
};
const std::vector<ScriptReferencia>& ScriptsReferencia();

struct ResultadoScripts {
    QStringList carregados;
    QStringList repetidos; // same content already loaded
    QStringList recusados; // "<file>: <reason>"
};
// Loads each file present, in one transaction each, when the folder's signed
// release manifest names it with its content (SHA-256) and a version newer
// than the one that last ran on the database; a script of an earlier
// release, or of the same release with other content, is refused and never
// runs again. A statement other than INSERT or UPDATE of the file's own
// table refuses the whole file. Recorded in ATUALIZACAO_ESQUEMA as
// "SQL:<file>" with "<version>;<hash>".
ResultadoScripts ImportarScriptsSQL(const db::Database& banco, const QString& pastaServidor, const QString& estacao,
                                    int usuario);

// The create-or-alter statement of a trigger, procedure, function or view of
// the program's schema files ("TRIGGER CLIENTE_01"); empty when none.
QString ComandoObjetoEsquema(const QString& chave);
