#include "maintenance/ferramenta_suporte.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace {

// The shared progress window, for tools run without the support screen.
class ProgressoJanela : public ProgressoFerramenta {
public:
    void iniciar(const QString& arquivo, int total) override { AbrirBarraProgresso(total, arquivo); }
    void avancar(const QString& registro) override { AvancarBarraProgresso(1, registro); }
    void terminar() override
    {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    }
};

QString motivo(const std::exception& e)
{
    if (const auto* erro = dynamic_cast<const db::Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace

int ExecutarFerramentaSuporte(Tdm& modulo, const FerramentaSuporte& ferramenta, ProgressoFerramenta* progresso,
                              const QString& tituloTela)
{
    if (!Confirmar(ferramenta.pergunta))
        return -1;
    QStringList valores;
    for (const ValorFerramenta& valor : ferramenta.valores) {
        ModoPesquisa = valor.modo;
        TextoPesquisa.clear();
        RotuloPesquisa = valor.rotulo;
        const bool informado = MostrarConsulta();
        TituloTelaAtiva = tituloTela;
        if (!informado)
            return -1;
        valores << TextoPesquisa;
    }
    ProgressoJanela janela;
    ProgressoFerramenta& mostrar = progresso ? *progresso : janela;
    int alterados = 0;
    db::Transaction tr(modulo.Interbase, ParametrosTransacaoTela());
    try {
        tr.start();
        alterados = ferramenta.executar(tr, valores, mostrar);
        tr.commit();
    } catch (const std::exception& e) {
        if (tr.isActive()) {
            try {
                tr.rollback();
            } catch (const std::exception&) {
            }
        }
        mostrar.terminar();
        MensagemAtencao(ferramenta.mensagemFalha.isEmpty() ? QStringLiteral("Nada foi alterado.\r") + motivo(e)
                                                           : ferramenta.mensagemFalha.arg(motivo(e)));
        return -1;
    }
    mostrar.terminar();
    GravarLogSistema(modulo, UsuarioAtual, TelaAtual, ferramenta.titulo, QStringLiteral("Suporte"),
                     QString::number(alterados) + QStringLiteral(" registro(s) alterado(s)") +
                         (valores.isEmpty() ? QString() : QStringLiteral(" - ") + valores.join(QStringLiteral(", "))));
    MensagemAtencao(ferramenta.mensagemConcluida ? ferramenta.mensagemConcluida(alterados)
                                                 : ferramenta.mensagemFinal.arg(alterados));
    return alterados;
}
