#include "fiscal_tables/cadastros_fiscais.h"

#include "frames/formularios.h"
#include "fiscal_tables/ucad_beneficio_fiscal.h"
#include "fiscal_tables/ucad_cenq.h"
#include "fiscal_tables/ucad_indicador_forma_pagamento.h"
#include "fiscal_tables/ucad_indicador_tipo_pagamento.h"
#include "fiscal_tables/ucad_legislacao.h"
#include "fiscal_tables/ucad_modelo_documento_fiscal.h"
#include "fiscal_tables/ucad_observacao_lancamento_fiscal.h"
#include "fiscal_tables/ucad_origem_mercadoria.h"
#include "fiscal_tables/ucad_regime_tributario.h"
#include "fiscal_tables/ucad_situacao_documento_fiscal.h"
#include "fiscal_tables/ucad_tributo.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// Size of LOG_SISTEMA.REFERENCIA.
constexpr int TamanhoReferenciaLog = 250;

// Caret to the end on entering; letters upper case as they are typed.
class FiltroMemo : public QObject {
public:
    FiltroMemo(ui::DataMemo* memo, bool maiusculo) : QObject(memo), memo_(memo), maiusculo_(maiusculo) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != memo_)
            return false;
        if (evento->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, memo_, [m = memo_] { m->moveCursor(QTextCursor::End); });
        } else if (maiusculo_ && evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            const QString texto = tecla->text();
            const QString maiusculo = texto.toUpper();
            if (!texto.isEmpty() && texto != maiusculo && !(tecla->modifiers() & Qt::ControlModifier)) {
                memo_->insertPlainText(maiusculo);
                return true;
            }
        }
        return false;
    }

private:
    ui::DataMemo* memo_;
    bool maiusculo_;
};

} // namespace

TfrmCadastroFiscal::TfrmCadastroFiscal(const QString& nomeFormulario, const QString& titulo,
                                       DeclaracaoCadastro declaracao, QWidget* parent)
    : TfrmCadastroBase(nomeFormulario, titulo, std::move(declaracao), parent)
{
}

void TfrmCadastroFiscal::adicionarInativo()
{
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    padrao(QStringLiteral("INATIVO"), QStringLiteral("1"));
}

ui::DataMemo* TfrmCadastroFiscal::adicionarMemoMaiusculo(const QString& rotulo, const QString& coluna,
                                                          ComportamentoMemo comportamento)
{
    ui::DataMemo* memo = adicionarMemo(rotulo, coluna);
    memo->setCharCase(ui::CharCase::Upper);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->installEventFilter(new FiltroMemo(memo, comportamento.maiusculoAoDigitar));
    // What was stored on leaving is what the memo shows from then on.
    connect(memo, &ui::DataMemo::left, memo, [memo] { memo->load(); });
    if (comportamento.enterAvanca) {
        for (int tecla : {Qt::Key_Return, Qt::Key_Enter})
            keys().addAction({tecla, Qt::NoModifier, [this] { keys().moveFocus(true); }, false, memo});
    }
    return memo;
}

void TfrmCadastroFiscal::valoresPadrao(db::RecordSet& registro)
{
    for (auto it = padroes_.cbegin(); it != padroes_.cend(); ++it)
        registro.field(it.key()).setValue(it.value());
}

QString TfrmCadastroFiscal::referenciaLog(const QVariant& codigo) const
{
    const QString referencia = TfrmCadastroBase::referenciaLog(codigo);
    if (referencia.size() <= TamanhoReferenciaLog)
        return referencia;
    const QString sufixo = QStringLiteral(" ( ") + codigo.toString() + QStringLiteral(" )");
    return referencia.left(TamanhoReferenciaLog - sufixo.size()) + sufixo;
}

DeclaracaoCadastro DeclaracaoCadastroTextoLongo(const QString& tabela, const QString& classeConsulta,
                                                const QString& indiceNome, int tamanhoCodigo)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.porEmpresa = false;
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = tamanhoCodigo;
    d.codigoNovoModoDois = true;
    d.commitRetaining = true;
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceNome;
    d.textoPesquisaDescricao = false;
    d.tamanhoRespostaPesquisa = tamanhoCodigo;
    return d;
}

DeclaracaoCadastro DeclaracaoCadastroGlobal(const QString& tabela, const QString& rotuloDescricao,
                                            const QString& classeConsulta, const QString& indiceNome)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.porEmpresa = false;
    d.rotuloDescricao = rotuloDescricao;
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceNome;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    return d;
}

void RegistrarCadastrosFiscais()
{
    for (const MembroTributo& m : MembrosTributo())
        RegistrarFormulario(QString::fromUtf8(m.classe), [&m] { return new TfrmCadastroTributo(m); });
    RegistrarFormulario<Tfrmcad_cenq>("Tfrmcad_cenq");
    RegistrarFormulario<Tfrmcad_regime_tributario>("Tfrmcad_regime_tributario");
    RegistrarFormulario<Tfrmcad_legislacao>("Tfrmcad_legislacao");
    RegistrarFormulario<Tfrmcad_observacao_lancamento_fiscal>("Tfrmcad_observacao_lancamento_fiscal");
    RegistrarFormulario<Tfrmcad_beneficio_fiscal>("Tfrmcad_beneficio_fiscal");
    RegistrarFormulario<Tfrmcad_origem_mercadoria>("Tfrmcad_origem_mercadoria");
    RegistrarFormulario<Tfrmcad_situacao_documento_fiscal>("Tfrmcad_situacao_documento_fiscal");
    RegistrarFormulario<Tfrmcad_indicador_tipo_pagamento>("Tfrmcad_indicador_tipo_pagamento");
    RegistrarFormulario<Tfrmcad_indicador_forma_pagamento>("Tfrmcad_indicador_forma_pagamento");
    RegistrarFormulario<Tfrmcad_modelo_documento_fiscal>("Tfrmcad_modelo_documento_fiscal");
}
