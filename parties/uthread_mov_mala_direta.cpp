/*
 * Sends one mailing by e-mail on a worker thread. The session's values are gathered first on the
 * main thread, the constructor starts the thread, and Execute reads the entries, connects the mail
 * account, sends what is left and stores the mailing's status. The mark of a sent message is
 * committed on its own, so a later pass goes on where this one ended. Retomar and Parar are called
 * from outside the pass and reach it through flags, one mutex and a condition variable.
 */
#include "parties/uthread_mov_mala_direta.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>

DadosEnvioMalaDireta LerDadosEnvioMalaDireta(int numeroMalaDireta)
{
    DadosEnvioMalaDireta d;
    d.empresa = EmpresaAtual;
    d.numero = numeroMalaDireta;
    if (dm && dm->qrusuario && dm->qrusuario->isActive() && !dm->qrusuario->eof())
        d.remetente = dm->qrusuario->field(QStringLiteral("EMAIL")).asString();
    const Parsis& p = ParsisEmpresaAtual();
    d.nomeRemetente = p.INSTITUICAO();
    d.qtdeEnvio = p.inteiro(parsis::Coluna::MALA_DIRETA_QTDE_ENVIO);
    d.tempoMinutos = p.inteiro(parsis::Coluna::MALA_DIRETA_TEMPO_MINUTOS);
    d.conta = ContaEmailEmUso();
    if (dm) {
        const QString caminho = dm->Interbase.connectionString();
        // Read here: the station's settings belong to the main thread.
        std::optional<db::Credentials> credenciais;
        // A failure to get the credentials is kept as text and thrown only when abrirBanco runs on
        // the thread. There run shows it like other errors of the pass, and starting the send does
        // not throw for it.
        QString erro;
        try {
            credenciais = CredenciaisBanco();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        d.abrirBanco = [caminho, credenciais, erro] {
            if (!credenciais)
                throw std::runtime_error(erro.toStdString());
            db::Database banco;
            banco.attach(caminho, *credenciais);
            return banco;
        };
    }
    return d;
}

// NumeroMalaDireta is declared before dados_, so it is read from dados before the move; keep that
// order in the class. The thread starts last because run uses the members at once.
TWMinhaThread::TWMinhaThread(DadosEnvioMalaDireta dados) : NumeroMalaDireta(dados.numero), dados_(std::move(dados))
{
    // Before the main window's first poll can look at it.
    MalaDiretaEmExecucao = true;
    start();
}

// A QThread must not be destroyed while it is running.
TWMinhaThread::~TWMinhaThread()
{
    Parar();
}

void TWMinhaThread::Retomar()
{
    {
        // The flag changes under the mutex, so suspender cannot miss the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> l(mutex_);
        suspenso_ = false;
    }
    espera_.notify_all();
}

// Blocks until run has returned, in slices of 20 ms with event handling between them. Without the
// events, a message waiting for the main thread would leave the two threads waiting for each
// other.
void TWMinhaThread::Parar()
{
    {
        std::lock_guard<std::mutex> l(mutex_);
        parar_ = true;
    }
    espera_.notify_all();
    // The pass may be waiting for a message the main thread shows.
    while (!wait(20))
        QCoreApplication::processEvents();
}

// Holds the pass between two batches. The thread does not time the pause: it sleeps until Retomar
// or Parar, and the length is only made known through PausaMinutos.
bool TWMinhaThread::suspender()
{
    std::unique_lock<std::mutex> l(mutex_);
    suspenso_ = true;
    espera_.wait(l, [this] { return !suspenso_ || parar_; });
    suspenso_ = false;
    return !parar_;
}

void TWMinhaThread::dormir(int ms)
{
    if (dados_.dormir) {
        dados_.dormir(ms);
        return;
    }
    // Parar ends this wait early. A Retomar during the gap also wakes it, but the condition is
    // still false and it sleeps on for the rest of the time.
    std::unique_lock<std::mutex> l(mutex_);
    espera_.wait_for(l, std::chrono::milliseconds(ms), [this] { return bool(parar_); });
}

void TWMinhaThread::run()
{
    // The user answers the pass's warnings while the windows keep running.
    MensagensNaThreadPrincipal mensagens;
    try {
        Execute();
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("Erro na execução do envio da mala direta: ") + ObterQuebraLinhaDupla() +
                        QString::fromUtf8(e.what()));
    } catch (...) {
    }
    // Reached after success, error and stop alike. The running flags fall only after the
    // disconnection, so whoever sees them false finds the pass done with the mail connection.
    DesconectarEmail();
    executando_ = false;
    MalaDiretaEmExecucao = false;
}

void TWMinhaThread::Execute()
{
    EntradasProcessadas = 0;
    EntradasDesdePausa = 0;
    db::Database banco = dados_.abrirBanco();
    db::Transaction tr(banco);

    // The whole list is read at the start; later changes on the screen do not
    // reach this pass.
    QString arquivoAnexo, assunto, corpo;
    {
        db::Query m(tr, QStringLiteral("SELECT ARQUIVO_ANEXO, ASSUNTO, TEXTO_CORPO_EMAIL FROM MALA_DIRETA "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        m.setInt(QStringLiteral("EMPRESA"), dados_.empresa);
        m.setInt(QStringLiteral("NUMERO"), NumeroMalaDireta);
        m.open();
        if (!m.eof()) {
            arquivoAnexo = m.field(QStringLiteral("ARQUIVO_ANEXO")).asString();
            assunto = m.field(QStringLiteral("ASSUNTO")).asString();
            corpo = m.field(QStringLiteral("TEXTO_CORPO_EMAIL")).asString();
        }
    }
    QList<Entrada> entradas;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, EMAIL, EMAIL_ENVIADO FROM IT_MALA_DIRETA "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), dados_.empresa);
        q.setInt(QStringLiteral("NUMERO"), NumeroMalaDireta);
        q.open();
        for (q.first(); !q.eof(); q.next())
            entradas << Entrada{q.field(QStringLiteral("SEQ")).asInt(), q.field(QStringLiteral("EMAIL")).asString(),
                                q.field(QStringLiteral("EMAIL_ENVIADO")).asString() == QLatin1String("Sim")};
    }
    tr.commit();
    // An entry without "@" is neither sent nor counted as a failure, and one already marked "Sim"
    // is skipped, which lets a second pass resume the mailing.
    auto aEnviar = [](const Entrada& e) { return e.email.contains(QLatin1Char('@')) && !e.enviado; };
    auto pendentes = [&] {
        int n = 0;
        for (const Entrada& e : entradas)
            n += aEnviar(e) ? 1 : 0;
        return n;
    };

    // A failed connection touches nothing (it has said why).
    if (!ConectarContaEmail(dados_.conta, true)) {
        falhas_ = pendentes();
        return;
    }
    TotalDestinatarios = entradas.size();

    bool completo = false;
    try {
        std::optional<mail::Attachment> anexo;
        if (!arquivoAnexo.trimmed().isEmpty())
            anexo = mail::attachmentFromFile(arquivoAnexo);
        int falhas = 0;
        int i = 0;
        for (; i < entradas.size() && !parar_; ++i) {
            Entrada& e = entradas[i];
            if (aEnviar(e)) {
                // Skipped entries count towards the batch, but a pause comes only ahead of an
                // entry to send. With qtdeEnvio 3, entries 1 to 3 are handled, the counter is 3
                // before entry 4, and the pass resets it and waits. No pause follows the last
                // entry.
                if (dados_.qtdeEnvio > 0 && EntradasDesdePausa >= dados_.qtdeEnvio) {
                    EntradasDesdePausa = 0;
                    if (!suspender())
                        break;
                }
                if (EnviarEmailMalaDireta(tr, e, anexo ? &*anexo : nullptr, assunto, corpo))
                    e.enviado = true;
                else
                    ++falhas;
                dormir(2000);
            }
            ++EntradasProcessadas;
            ++EntradasDesdePausa;
        }
        // A stop before the end leaves i short of the size, and a refused message raises falhas;
        // either keeps the mailing "Pendente".
        completo = i == entradas.size() && falhas == 0;
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("Erro na execução do envio da mala direta: ") + ObterQuebraLinhaDupla() +
                        QString::fromUtf8(e.what()));
    }
    falhas_ = pendentes();

    // Sent only when the whole list went out; otherwise the next send goes on
    // with what is left.
    db::Query u(tr, QStringLiteral("UPDATE MALA_DIRETA SET STATUS = :STATUS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    u.setString(QStringLiteral("STATUS"), completo && falhas_ == 0 ? QStringLiteral("Enviado") : QStringLiteral("Pendente"));
    u.setInt(QStringLiteral("EMPRESA"), dados_.empresa);
    u.setInt(QStringLiteral("NUMERO"), NumeroMalaDireta);
    u.execute();
    tr.commit();
}

bool TWMinhaThread::EnviarEmailMalaDireta(db::Transaction& tr, const Entrada& entrada, const mail::Attachment* anexo,
                                          const QString& assunto, const QString& corpo)
{
    if (!EnviarEmailAnexo(dados_.remetente, entrada.email, dados_.nomeRemetente, true, anexo, corpo, assunto))
        return false;
    try {
        db::Query u(tr, QStringLiteral("UPDATE IT_MALA_DIRETA SET EMAIL_ENVIADO = 'Sim' "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        u.setInt(QStringLiteral("EMPRESA"), dados_.empresa);
        u.setInt(QStringLiteral("NUMERO"), NumeroMalaDireta);
        u.setInt(QStringLiteral("SEQ"), entrada.seq);
        u.execute();
        // Stores this one mark at once and keeps the transaction going, so a later error or stop
        // does not lose the record of a message already sent.
        tr.commitRetaining();
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
    }
    // The server has taken the message by now, so the result is true even when storing the mark
    // failed and only a message was shown.
    return true;
}

std::unique_ptr<EnvioMalaDireta> CriarThreadMalaDireta(int numeroMalaDireta)
{
    return std::make_unique<TWMinhaThread>(LerDadosEnvioMalaDireta(numeroMalaDireta));
}
