#include "parties/campos_parte.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/endereco.h"
#include "parties/natureza_estado.h"
#include "services/parsis.h"
#include "parties/placa_veiculo.h"
#include "parties/ucad_cep.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// The text a field showed when the user entered it (coming back from a
// question or a lookup is no entering).
class TextoAoEntrar : public QObject {
public:
    explicit TextoAoEntrar(ui::DataLineEdit* campo) : QObject(campo), campo_(campo)
    {
        campo->installEventFilter(this);
        lembrar();
    }
    const QString& texto() const { return texto_; }
    void lembrar() { texto_ = campo_->valueText(); }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn) {
            if (ui::focusMovedByUser(evento))
                lembrar();
        }
        return false;
    }

private:
    ui::DataLineEdit* campo_;
    QString texto_;
};

class DataAoEntrar : public QObject {
public:
    DataAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, ui::DataLineEdit* campoData, QString coluna)
        : QObject(campo), tela_(tela), campo_(campo), campoData_(campoData), coluna_(std::move(coluna))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == campo_ && evento->type() == QEvent::FocusIn)
            entrar();
        return false;
    }

private:
    void entrar()
    {
        db::EditableDataset& linha = *tela_.query1;
        if (!linha.isActive())
            return;
        if (QDate::fromString(campoData_->text().trimmed().left(10), QStringLiteral("dd/MM/yyyy")).isValid())
            return;
        if (!linha.isEditing())
            linha.edit();
        linha.field(coluna_).setValue(QDateTime(HojeEstacao(), QTime(0, 0)));
        if (campo_ == campoData_)
            campo_->selectAll();
    }

    TfrmCadastroBase& tela_;
    ui::DataLineEdit* campoData_;
    ui::DataLineEdit* campo_;
    QString coluna_;
};

} // namespace

ui::DataCodeEdit* NovoCampoCep(QWidget* dona, ui::DataSource* fonte, const QString& coluna,
                               std::function<void(const QString& cep)> escolhido)
{
    auto* campo = new ui::DataCodeEdit(dona);
    campo->setObjectName(QStringLiteral("edt") + coluna.toLower());
    campo->codeEdit()->setObjectName(QStringLiteral("edt") + coluna.toLower() + QStringLiteral("_codigo"));
    campo->codeEdit()->setEditMask(MascaraCep);
    campo->codeEdit()->setMaximumWidth(110);
    campo->descriptionEdit()->hide();
    static_cast<QHBoxLayout*>(campo->layout())->addStretch(1);
    campo->bind(fonte, coluna);
    QPointer<QWidget> tela(dona);
    campo->setLookup([tela, escolhido](ui::Trigger) {
        if (!tela)
            return;
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXCIDADE_CEP");
        RespostaPesquisa resposta;
        {
            RestaurarTelaAtiva restaurar{tela->windowTitle()};
            resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cep"), nullptr, true); });
        }
        const QString cep = resposta.texto.trimmed();
        if (!cep.isEmpty() && cep.size() <= 10 && escolhido)
            escolhido(cep);
    });
    campo->setOpenRegistration([tela, campo] {
        if (!tela)
            return;
        RestaurarTelaAtiva restaurar{tela->windowTitle()};
        AbrirCadastroCep(campo->codeEdit()->valueText(), AberturaCep::Cadastro);
    });
    return campo;
}

ui::DataCodeEdit* AdicionarCampoPais(TfrmCadastroBase& tela)
{
    CampoReferencia pais;
    pais.cadastro = cadastros::pais();
    pais.coluna = QStringLiteral("PAIS");
    pais.rotulo = QStringLiteral("País");
    ui::DataCodeEdit* campo = tela.adicionarReferencia(pais);
    campo->descriptionEdit()->setObjectName(QStringLiteral("edtnome_pais"));
    return campo;
}

ui::DataCodeEdit* AdicionarCampoCep(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                    std::function<void(const QString& cep)> escolhido)
{
    ui::DataCodeEdit* campo = NovoCampoCep(&tela, tela.dsquery, coluna, std::move(escolhido));
    tela.adicionarCampo(rotulo, campo);
    return campo;
}

bool CopiarCepTexto(TfrmCadastroBase& tela, const QString& cep, const QString& colunaCep, const QString& colunaCidade,
                    const QString& colunaEstado)
{
    db::EditableDataset& linha = *tela.query1;
    if (!linha.isActive())
        return false;
    LeitorEnderecoBanco leitor(*tela.trquery1);
    const std::optional<CepEndereco> lido = leitor.cep(cep.trimmed());
    if (!lido)
        return false;
    if (!linha.isEditing())
        linha.edit();
    linha.field(colunaCep).setString(lido->cep);
    linha.field(colunaCidade).setString(lido->nomeCidade);
    linha.field(colunaEstado).setString(lido->estado);
    return true;
}

bool DigitadoNoRegistro(TfrmCadastroBase& tela, const ui::DataLineEdit* campo)
{
    const auto tocados = tela.dsquery->typedControls();
    return std::find(tocados.begin(), tocados.end(), campo) != tocados.end();
}

void CepTextoAoSair(TfrmCadastroBase& tela, ui::DataCodeEdit* campo, const QString& colunaCep,
                    const QString& colunaCidade, const QString& colunaEstado)
{
    auto* entrada = new TextoAoEntrar(campo->codeEdit());
    // Another record shown with the caret in the field holds its own code.
    tela.forgetWithRecord([entrada] { entrada->lembrar(); });
    QObject::connect(campo, &ui::DataCodeEdit::left, &tela,
                     [&tela, campo, entrada, colunaCep, colunaCidade, colunaEstado] {
                         const QString cep = campo->codeEdit()->valueText();
                         if (CopiarCepTexto(tela, cep, colunaCep, colunaCidade, colunaEstado))
                             return;
                         const bool digitado = cep != entrada->texto();
                         entrada->lembrar();
                         db::EditableDataset& linha = *tela.query1;
                         if (!linha.isActive() || !TemDigitos(cep))
                             return;
                         // What the user typed into the row stays typed
                         // through the city's emptying.
                         const auto tocados = tela.dsquery->typedControls();
                         const bool noRegistro = DigitadoNoRegistro(tela, campo->codeEdit());
                         if (digitado) {
                             if (!linha.isEditing())
                                 linha.edit();
                             linha.field(colunaCidade).setNull();
                             linha.field(colunaEstado).setNull();
                             tela.dsquery->reload();
                             tela.dsquery->keepTyped(tocados);
                         }
                         if (!noRegistro)
                             return;
                         // One the postal-code table lacks stays as typed,
                         // to be mended or registered (F3).
                         LeitorEnderecoBanco leitor(*tela.trquery1);
                         RecusarCodigoDigitado(campo->codeEdit(), MensagemCepRecusado(leitor, cep));
                     });
}

void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& coluna)
{
    new DataAoEntrar(tela, campo, campo, coluna);
}

void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, ui::DataLineEdit* campoData,
                        const QString& coluna)
{
    new DataAoEntrar(tela, campo, campoData, coluna);
}

QVariantList ValoresCarregados::ler(const db::RecordSet& registro) const
{
    QVariantList valores;
    if (!registro.isActive())
        return valores;
    for (int i = 0; i < registro.fieldCount(); ++i)
        if (!ignoradas_.contains(registro.fieldDef(i).name))
            valores << registro.field(i).value();
    return valores;
}

bool GravarAntesDaGradeSeAlterado(TfrmCadastroBase& tela, const ValoresCarregados& carregados)
{
    tela.dsquery->storeAll();
    if (tela.query1->state() != db::DatasetState::Insert && !carregados.alterado(*tela.query1))
        return true;
    return GravarAntesDaGrade(tela);
}

QTabWidget* AdicionarPaginas(TfrmCadastroBase& tela)
{
    auto* pc = new QTabWidget(&tela);
    pc->setObjectName(QStringLiteral("pc"));
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    pc->setFocusPolicy(Qt::NoFocus);
    tela.formulario()->addRow(pc);
    return pc;
}

QFormLayout* NovaPaginaFormulario(QTabWidget* abas, const QString& titulo)
{
    auto* pagina = new QWidget(abas);
    auto* form = new QFormLayout(pagina);
    abas->addTab(pagina, titulo);
    return form;
}

void ReabrirGradeDoRegistro(TfrmCadastroBase& tela, GradeDetalhe& grade)
{
    const db::EditableDataset& linha = *tela.query1;
    const bool novo = !linha.isActive() || linha.state() == db::DatasetState::Insert;
    const int codigo = novo ? 0 : linha.field(QStringLiteral("CADASTRO")).asInt();
    grade.reabrir([codigo](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo);
    });
}

int ConfirmarImpressaoFicha(TfrmCadastroBase& tela)
{
    db::EditableDataset& linha = *tela.query1;
    if (!linha.isActive())
        return 0;
    const bool novo = linha.state() == db::DatasetState::Insert;
    const int codigo = linha.field(QStringLiteral("CADASTRO")).asInt();
    if (novo)
        return 0;
    tela.carregar(codigo);
    if (!Confirmar(QStringLiteral("Confirma a impressão do registro?")))
        return 0;
    return codigo;
}

QVariant PlacaDigitadaNaCelula(const QString& texto)
{
    const std::optional<QString> placa = NormalizarPlaca(texto);
    if (!placa) {
        MensagemAtencao(MensagemPlacaInvalida);
        return texto.trimmed().toUpper().left(8);
    }
    return placa->isEmpty() ? QVariant() : QVariant(*placa);
}

QString MensagemPlanoContasNaoAnalitico(db::Transaction& transacao, const QString& conta)
{
    transacao.ensureActive();
    db::Query q(transacao, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CADASTRO"), conta.trimmed());
    q.open();
    const QString descricao = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    const QString tipo = q.isEmpty() ? QString() : q.field(1).asString().trimmed();
    if (tipo == QStringLiteral("Analítico"))
        return {};
    return QStringLiteral("O Plano de Contas ") + conta.trimmed() + QLatin1Char(' ') + descricao +
           QStringLiteral(" é do Tipo ") + tipo + QLatin1Char('\r') +
           QStringLiteral("Somente é permitido lançar Plano de Contas do Tipo Analítico. Verifique...");
}

void AplicarNaturezaDoEstado(TfrmCadastroBase& tela, ui::DataCodeEdit* campo, const QString& coluna,
                             const QString& estadoParte, const DigitosNatureza& digitos, const QString& parte)
{
    db::EditableDataset& linha = *tela.query1;
    const db::Field f = linha.field(coluna);
    const QString natureza = f.asString().trimmed();
    if (f.isNull() || natureza.isEmpty())
        return;
    const VereditoNatureza v =
        VerificarNaturezaEstado(natureza, ExisteAliquotaEstado(*tela.trquery1, EmpresaAtual, estadoParte), estadoParte,
                                ParsisEmpresaAtual().texto(parsis::Coluna::ESTADO), digitos);
    if (v == VereditoNatureza::Aceita)
        return;
    MensagemAtencao(
        MensagemNaturezaEstado(v, parte, linha.field(QStringLiteral("NOME")).asString().trimmed(), natureza));
    if (!linha.isEditing())
        linha.edit();
    linha.field(coluna).setNull();
    campo->setDescriptionText(QString());
}

void TeclasAjudaHistoricoCliente(ui::Screen& tela)
{
    QPointer<ui::Screen> dona(&tela);
    const auto abrir = [dona](const char* classe) {
        if (!dona)
            return;
        RestaurarTelaAtiva restaurar{dona->windowTitle()};
        AbrirFormulario(QString::fromLatin1(classe), nullptr, true);
    };
    tela.keys().addAction({Qt::Key_F1, Qt::NoModifier, [abrir] { abrir("Tfrmajuda_tecla_funcao"); }});
    tela.keys().addAction({Qt::Key_F2, Qt::NoModifier, [abrir] { abrir("Tfrmcons_historico_cliente"); }});
}
