#include "frames/relatorio_base.h"

#include "frames/calendario_data.h"

#include "frames/dialogos.h"
#include "services/email.h"
#include "services/erros.h"
#include "frames/formularios.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "frames/protocolo_pesquisa.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/ui/screen.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/key_filter.h"
#include "platform/db/database.h"
#include "platform/db/row_store.h"

#include <QApplication>
#include <algorithm>
#include <stdexcept>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <utility>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

void ReiniciarGlobaisRelatorio()
{
    TituloRelatorio.clear();
    FiltroRelatorio1.clear();
    FiltroRelatorio2.clear();
    FiltroRelatorio3.clear();
}

// ---------------------------------------------------------------------------

void SqlRelatorio::parametro(const QString& nome, const QVariant& valor)
{
    for (auto& p : parametros_)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    parametros_.append({nome, valor});
}

QVariant SqlRelatorio::valorParametro(const QString& nome) const
{
    for (const auto& p : parametros_)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

void SqlRelatorio::aplicar(db::Query& consulta) const
{
    consulta.close();
    consulta.setSql(texto());
    for (const auto& p : parametros_)
        consulta.setValue(p.first, p.second);
}

// ---------------------------------------------------------------------------

QStringList FonteRegistros::fieldNames() const
{
    return registros_ ? registros_->fieldNames() : QStringList();
}

bool FonteRegistros::first()
{
    posicao_ = 0;
    ordem_.clear();
    const bool linhas = registros_ && registros_->isActive() && registros_->recordCount() > 0;
    if (linhas && !partes_.vazio() && layoutPartes_ && transacaoPartes_)
        ordem_ = partes_.ordenar(*transacaoPartes_, *layoutPartes_, *registros_);
    return linhas;
}

bool FonteRegistros::next()
{
    ++posicao_;
    return registros_ && posicao_ < registros_->recordCount();
}

QVariant FonteRegistros::value(int column) const
{
    return registros_->fieldAt(linha(), column).value();
}

report::Group& FonteRegistros::agruparPorParte(report::Layout& layout, const QString& nome, const GrupoParte& parte)
{
    layoutPartes_ = &layout;
    return partes_.adicionar(layout, nome, parte);
}

report::Group& AgruparPorParte(LayoutRelatorio& l, const QString& nome, const GrupoParte& parte)
{
    return l.registros.agruparPorParte(l.relatorio.layout(), nome, parte);
}

// ---------------------------------------------------------------------------

QString LinhaEnderecoEmpresa()
{
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    const QString sep = QStringLiteral(" - ");
    return p.texto(C::ENDERECO) + sep + p.texto(C::CEP) + sep + p.texto(C::BAIRRO) + sep + p.texto(C::CIDADE) + sep
           + p.texto(C::ESTADO) + QStringLiteral("          Fone: ") + p.texto(C::FONE);
}

namespace {
QString nomeEmpresa()
{
    return ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);
}
} // namespace

void MontarCabecalhoPadrao(report::Layout& l)
{
    const double w = l.width();
    auto& b = l.pageHeader;
    if (l.page.isCharacterGrid()) {
        b.height = 3;
        b.addComputed({0, 0, w - 40, 1}, [](const report::Context&) { return nomeEmpresa(); });
        b.addSystemText({w - 40, 0, 40, 1}, QStringLiteral("Data: {date}  Hora: {time}"), Qt::AlignRight);
        b.addComputed({0, 1, w - 20, 1}, [](const report::Context&) { return TituloRelatorio; });
        b.addSystemText({w - 20, 1, 20, 1}, QStringLiteral("Página: {page}"), Qt::AlignRight);
        b.addLabel({0, 2, w, 1}, QString(int(w), QLatin1Char('-')));
        return;
    }
    const double direita = report::px(140);
    b.height = report::px(64);
    QFont empresa = report::defaultFont(10);
    empresa.setBold(true);
    empresa.setItalic(true);
    empresa.setUnderline(true);
    b.addComputed({0, 0, w - direita, report::px(18)}, [](const report::Context&) { return nomeEmpresa(); })
        .setFont(empresa);
    b.addSystemText({w - direita, 0, direita, report::px(14)}, QStringLiteral("Data: {date}"), Qt::AlignRight);
    b.addSystemText({w - direita, report::px(15), direita, report::px(14)}, QStringLiteral("Hora: {time}"),
                    Qt::AlignRight);
    b.addSystemText({w - direita, report::px(30), direita, report::px(14)}, QStringLiteral("Página: {page}"),
                    Qt::AlignRight);
    b.addComputed({0, report::px(38), w - direita, report::px(18)},
                  [](const report::Context&) { return TituloRelatorio; })
        .setBold()
        .setPointSize(10);
    b.addLine(report::px(60));
}

void PontuarRotulosCabecalho(report::Layout& l)
{
    static const std::pair<QString, QString> rotulos[] = {{QStringLiteral("Data: "), QStringLiteral("Data..: ")},
                                                          {QStringLiteral("Hora: "), QStringLiteral("Hora..: ")},
                                                          {QStringLiteral("Página: "), QStringLiteral("Página..: ")}};
    for (report::Element& e : l.pageHeader.elements)
        if (e.kind == report::ElementKind::SystemText)
            for (const auto& [curto, pontuado] : rotulos)
                if (e.text.startsWith(curto))
                    e.text.replace(0, curto.size(), pontuado);
}

void MontarRodapePadrao(report::Layout& l, bool comEndereco)
{
    const double w = l.width();
    auto& b = l.pageFooter;
    if (l.page.isCharacterGrid()) {
        b.height = 2;
        b.addLabel({0, 0, w, 1}, QString(int(w), QLatin1Char('-')));
        if (comEndereco)
            b.addComputed({0, 1, w - 16, 1}, [](const report::Context&) { return LinhaEnderecoEmpresa(); });
        return;
    }
    b.height = report::px(21);
    b.addLine(report::px(2));
    if (comEndereco)
        b.addComputed({report::px(4), report::px(4), w * 0.8, report::px(12)},
                      [](const report::Context&) { return LinhaEnderecoEmpresa(); })
            .setPointSize(7);
}

// ---------------------------------------------------------------------------

QString CampoDataRelatorio::texto() const
{
    return edit->text();
}

void CampoDataRelatorio::definir(const QDate& data)
{
    edit->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
}

std::optional<QDate> CampoDataRelatorio::data() const
{
    const QDate d = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate CampoDataRelatorio::dataValida() const
{
    if (auto d = data())
        return *d;
    QString texto = mensagemInvalida;
    if (texto.isEmpty())
        texto = rotulo->text() + QStringLiteral(" não Informada ou Inválido. Verifique...");
    MensagemAtencao(texto);
    edit->setFocus();
    throw ui::SilentAbort();
}

void PeriodoRelatorio::mesAtual() const
{
    const QDate hoje = HojeEstacao();
    inicial->definir(PrimeiroDiaMes(hoje));
    final->definir(UltimoDiaMes(hoje));
}

void PeriodoRelatorio::rotular(const QString& rotuloInicial, const QString& rotuloFinal) const
{
    inicial->rotulo->setText(rotuloInicial);
    final->rotulo->setText(rotuloFinal);
}

int GrupoOpcoesRelatorio::indice() const
{
    for (int i = 0; i < opcoes.size(); ++i)
        if (opcoes[i]->isChecked())
            return i;
    return -1;
}

void GrupoOpcoesRelatorio::escolher(int i) const
{
    if (i >= 0 && i < opcoes.size())
        opcoes[i]->setChecked(true);
}

// ---------------------------------------------------------------------------

CampoCodigoRelatorio::CampoCodigoRelatorio(const CadastroCodigo& c, QObject* pai) : QObject(pai), cadastro(c) {}

void CampoCodigoRelatorio::criarControles(QWidget* tela, const QString& nomeCampo, const QString& nomeDescricao,
                                          const QString& textoRotulo, const QString& rotuloDescricao)
{
    tituloTela = tela->windowTitle();
    rotulo = new QLabel(textoRotulo, tela);
    edit = new QLineEdit(tela);
    edit->setObjectName(QStringLiteral("edt") + nomeCampo);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(8);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edit));
    rotulo->setBuddy(edit);
    botao = new QToolButton(tela);
    botao->setObjectName(QStringLiteral("btn") + nomeCampo);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    nome = new QLineEdit(tela);
    nome->setObjectName(QStringLiteral("edt") + nomeDescricao);
    nome->setEnabled(false);
    nome->setMinimumWidth(280);
    nome->setToolTip(rotuloDescricao);
    rotuloNome = rotuloDescricao.isEmpty() ? nullptr : new QLabel(rotuloDescricao, tela);
    seguirRegraSaida();
}

void CampoCodigoRelatorio::seguirRegraSaida()
{
    if (edit)
        edit->installEventFilter(this);
}

bool CampoCodigoRelatorio::eventFilter(QObject* objeto, QEvent* evento)
{
    // A lookup, a registration screen or a message takes the focus for a
    // while only; a field hidden or disabled on the way (its filter box
    // unticked, "Limpar") no longer filters anything.
    if (objeto == edit && evento->type() == QEvent::FocusOut && ui::focusMovedByUser(evento) &&
        edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
        try {
            sairDoCampo();
        } catch (const ui::SilentAbort&) {
        } catch (const std::exception& erro) {
            TraduzirErroBanco(erro);
        }
    }
    return QObject::eventFilter(objeto, evento);
}

int CampoCodigoRelatorio::valor() const
{
    return estendido() ? extremoFaixa_.toInt() : valorDigitado();
}

int CampoCodigoRelatorio::valorDigitado() const
{
    bool ok = false;
    const int v = (QStringLiteral("0") + edit->text().trimmed()).toInt(&ok);
    return ok ? v : 0;
}

void CampoCodigoRelatorio::usarCodigoTexto(const QString& mascara, int tamanho)
{
    cadastro.codigoTexto = true;
    mascara_ = mascara;
    tamanho_ = tamanho;
    edit->setValidator(nullptr);
    edit->setAlignment(Qt::AlignLeft);
    if (mascara.isEmpty()) {
        edit->setInputMask(QString());
        edit->setMaxLength(tamanho);
    } else {
        edit->setInputMask(ui::EditMask(mascara).qtInputMask());
    }
}

QString CampoCodigoRelatorio::texto() const
{
    return estendido() ? extremoFaixa_ : textoDigitado();
}

int CampoCodigoRelatorio::empresaFora() const
{
    const int e = empresaLida ? empresaLida() : EmpresaAtual;
    return e == EmpresaAtual ? -1 : e;
}

bool CampoCodigoRelatorio::estendido() const
{
    // A code numbered within a parent (a subgroup) is the parent's, not one
    // of the company's ends, whatever the register's first and last hold.
    return !padraoFaixa_.isEmpty() && !pai && edit->text() == padraoFaixa_ && empresaFora() >= 0;
}

void CampoCodigoRelatorio::definirExtremoFaixa(const QString& codigo, const QString& nome, const QString& extremo)
{
    definir(codigo, nome);
    padraoFaixa_ = codigo.isEmpty() ? QString() : edit->text();
    extremoFaixa_ = extremo;
}

QString CampoCodigoRelatorio::textoDigitado() const
{
    if (!mascara_.isEmpty())
        return ui::EditMask(mascara_).toStored(edit->displayText());
    return edit->text().trimmed();
}

template <typename Leitura>
auto CampoCodigoRelatorio::lerNaTransacao(Leitura&& leitura) const
{
    if (transacao)
        return leitura(*transacao);
    using Resultado = decltype(leitura(*transacao));
    if (!dm)
        return Resultado{};
    db::Transaction propria(dm->Interbase, db::readCommitted());
    Resultado r = leitura(propria);
    if (propria.isActive())
        propria.commit();
    return r;
}

std::optional<QString> CampoCodigoRelatorio::lerTexto(const QString& codigo) const
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    return lerNaTransacao([&](db::Transaction& tr) {
        std::optional<QString> linha = BuscarCadastroTexto(tr, cadastro, codigo);
        // A code of the company the report reads, named from there (or
        // without a name when it reads every company).
        if (!linha && cadastro.porEmpresa && empresaFora() >= 0) {
            linha = BuscarCadastroTexto(tr, cadastro, codigo, empresaFora());
            if (linha && empresaFora() == 0)
                linha->clear();
        }
        return linha;
    });
}

void CampoCodigoRelatorio::buscarTexto(const QString& codigo)
{
    if (const std::optional<QString> linha = lerTexto(codigo))
        definir(codigo, *linha);
    else
        definir(QString(), QString());
}

void CampoCodigoRelatorio::buscarDigitado()
{
    if (cadastro.codigoTexto)
        buscarTexto(textoDigitado());
    else
        buscar(valorDigitado());
}

void CampoCodigoRelatorio::conferirDigitado()
{
    if (!edit->text().trimmed().isEmpty() && !sairDoCampo())
        throw ui::SilentAbort();
}

bool CampoCodigoRelatorio::sairDoCampo()
{
    QString digitado;
    if (cadastro.codigoTexto) {
        const QString codigo = textoDigitado();
        // A masked code left blank shows only its literals: no code was typed.
        if (!codigo.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]")))) {
            definir(QString(), QString());
            return true;
        }
        if (const std::optional<QString> linha = lerTexto(codigo)) {
            definir(codigo, *linha);
            return true;
        }
        // Named as typed, without the unfilled levels of a mask.
        digitado = codigo;
        while (!digitado.isEmpty() && (digitado.back().isSpace() || digitado.back() == QLatin1Char('.')))
            digitado.chop(1);
    } else {
        const int codigo = valorDigitado();
        // An empty field is code 0: every code.
        if (codigo <= 0) {
            limpar();
            return true;
        }
        if (const std::optional<LinhaCadastro> linha = lerCodigo(codigo)) {
            definir(QString::number(linha->codigo), linha->nome);
            return true;
        }
        // The company field of a report that reads every company under "0".
        if (!textoTodos.isEmpty()) {
            limpar();
            return true;
        }
        digitado = edit->text();
    }
    nome->clear();
    // F3's hint where F3 in the field opens the registry's screen.
    const bool abreCadastro = !cadastro.classeCadastro.isEmpty() && edit->toolTip().contains(ui::DicaTeclaCadastro);
    RecusarCodigoDigitado(edit, MensagemCodigoInexistente(rotulo ? rotulo->text() : QString(), digitado, abreCadastro));
    return false;
}

void CampoCodigoRelatorio::definir(const QString& codigo, const QString& texto)
{
    edit->setText(mascara_.isEmpty() ? codigo : ui::EditMask(mascara_).toEditText(codigo));
    nome->setText(texto);
    // A name longer than its box shows its start.
    nome->setCursorPosition(0);
    emit alterado();
}

void CampoCodigoRelatorio::limpar()
{
    if (textoTodos.isEmpty())
        definir(QString(), QString());
    else
        definir(QStringLiteral("0"), textoTodos);
}

namespace {

// A code within its parent (a subgroup of a group).
std::optional<LinhaCadastro> buscarNoPai(db::Transaction& tr, const CadastroCodigo& c, const QString& colunaPai,
                                         int pai, int codigo)
{
    tr.ensureActive();
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND %3 = :PAI AND %4 = :CODIGO")
                      .arg(db::Database::quoteIdentifier(c.colunaNome), db::Database::quoteIdentifier(c.tabela),
                           db::Database::quoteIdentifier(colunaPai), db::Database::quoteIdentifier(c.colunaCodigo));
    if (!c.condicao.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(c.condicao);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("PAI", pai);
    q.setInt("CODIGO", codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return LinhaCadastro{codigo, q.field(0).asString()};
}

} // namespace

bool CampoCodigoRelatorio::existe(bool soNoPai) const
{
    if (!transacao)
        return false;
    if (soNoPai && pai && !colunaPai.isEmpty() && !cadastro.codigoTexto) {
        const int codigo = valorDigitado();
        // A code left from another parent does not pass: it would select nothing.
        return codigo > 0 && buscarNoPai(*transacao, cadastro, colunaPai, pai(), codigo).has_value();
    }
    // A code of the company the report reads passes too.
    const auto emAlguma = [this](auto&& buscarEm) {
        return buscarEm(std::nullopt) || (cadastro.porEmpresa && empresaFora() >= 0 && buscarEm(empresaFora()));
    };
    if (cadastro.codigoTexto) {
        const QString codigo = textoDigitado();
        return !codigo.trimmed().isEmpty() && emAlguma([&](std::optional<int> e) {
            return BuscarCadastroTexto(*transacao, cadastro, codigo, e).has_value();
        });
    }
    const int codigo = valorDigitado();
    if (codigo <= 0)
        return false;
    // A code numbered within a parent exists only under the parent chosen now.
    if (pai && pai() > 0)
        return buscarNoPai(*transacao, cadastro, colunaPai, pai(), codigo).has_value();
    return emAlguma(
        [&](std::optional<int> e) { return BuscarCadastro(*transacao, cadastro, codigo, e).has_value(); });
}

std::optional<LinhaCadastro> CampoCodigoRelatorio::lerCodigo(int codigo) const
{
    if (codigo <= 0)
        return std::nullopt;
    return lerNaTransacao([&](db::Transaction& tr) {
        std::optional<LinhaCadastro> linha = pai ? buscarNoPai(tr, cadastro, colunaPai, pai(), codigo)
                                                 : BuscarCadastro(tr, cadastro, codigo);
        // A code of the company the report reads, named from there (or
        // without a name when it reads every company).
        if (!linha && !pai && cadastro.porEmpresa && empresaFora() >= 0) {
            linha = BuscarCadastro(tr, cadastro, codigo, empresaFora());
            if (linha && empresaFora() == 0)
                linha->nome.clear();
        }
        return linha;
    });
}

void CampoCodigoRelatorio::buscar(int codigo)
{
    if (const std::optional<LinhaCadastro> linha = lerCodigo(codigo))
        definir(QString::number(linha->codigo), linha->nome);
    else
        limpar();
}

bool CampoCodigoRelatorio::campoEmpresa() const
{
    return cadastro.tabela == cadastros::empresa().tabela;
}

void CampoCodigoRelatorio::pesquisar()
{
    if (cadastro.classeConsulta.isEmpty())
        return;
    const QString permitidoAntes = FormularioPermitidoEmpresa;
    const auto restaurarPermitido = qScopeGuard([&] { FormularioPermitidoEmpresa = permitidoAntes; });
    // The company lookup offers only where the person may open this screen.
    if (campoEmpresa() && !formularioTela.isEmpty())
        FormularioPermitidoEmpresa = formularioTela;

    if (antesDePesquisar && !antesDePesquisar())
        return;
    PedidoPesquisa pedido;
    pedido.modo = !modoPesquisa.isEmpty()                               ? modoPesquisa
                  : cadastro.codigoTexto && !cadastro.textoPesquisaNome ? QStringLiteral("s")
                                                                        : QStringLiteral("n");
    pedido.indiceNome = cadastro.indiceNome;
    pedido.indiceAlternativo = cadastro.indiceAlternativo;
    pedido.filtro = filtroPesquisa;
    if (cadastro.textoPesquisaNome)
        pedido.texto = textoPesquisa ? textoPesquisa() : nome->text();
    else if (cadastro.codigoTexto)
        pedido.texto = texto();
    QString classe = cadastro.classeConsulta;
    const int codigoPai = pai ? pai() : 0;
    const bool todos = pai && codigoPai <= 0 && !classeConsultaTodos.isEmpty();
    if (pai) {
        pedido.grupo = codigoPai;
        if (todos) {
            classe = classeConsultaTodos;
            pedido.indiceNome.clear();
            pedido.indiceAlternativo.clear();
            pedido.texto.clear();
        }
    }
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    if (cadastro.codigoTexto) {
        // A text key comes back in TextoPesquisa; one that cannot be a key changes nothing.
        const QString chave = resposta.texto.trimmed();
        const int limite = tamanho_ > 0 ? tamanho_ : 15;
        if (!chave.isEmpty() && chave.size() <= limite && chave != pedido.texto.trimmed())
            buscarTexto(mascara_.isEmpty() ? chave : resposta.texto);
    } else if (resposta.escolheu()) {
        if (todos && aoEscolherPai)
            aoEscolherPai(resposta.grupo);
        buscar(resposta.codigo);
    }
    edit->setFocus();
    edit->selectAll();
}

void CampoCodigoRelatorio::abrirCadastro()
{
    if (cadastro.classeCadastro.isEmpty())
        return;
    RestaurarTelaAtiva restaurar{tituloTela};
    AbrirFormulario(cadastro.classeCadastro, nullptr, true);
}

// ---------------------------------------------------------------------------

namespace {

EnvioEmailRelatorio& envioEmail()
{
    static EnvioEmailRelatorio envio;
    return envio;
}

// The destination dialog as a report screen offers it.
class DestinoRelatorio : public TfrmDestino {
public:
    DestinoRelatorio(bool texto, bool email, QWidget* pai) : TfrmDestino(pai), texto_(texto), email_(email) {}

protected:
    void showEvent(QShowEvent* evento) override
    {
        TfrmDestino::showEvent(evento);
        if (!texto_) {
            cbDOS->setChecked(false);
            cbDOS->setEnabled(false);
        }
        rbemail->setEnabled(email_);
    }

private:
    bool texto_, email_;
};

// A calendar for the date fields (F4).
void escolherDataNoCalendario(CampoDataRelatorio& campo)
{
    EscolherDataCalendario(campo.edit, campo.rotulo->text());
}

} // namespace

void EscolherDataCalendario(QLineEdit* edit, const QString& titulo)
{
    QDialog dialogo(edit->window());
    dialogo.setWindowTitle(titulo);
    auto* calendario = new QCalendarWidget(&dialogo);
    calendario->setObjectName(QStringLiteral("calendario"));
    const QDate digitada = QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy"));
    calendario->setSelectedDate(digitada.isValid() ? digitada : HojeEstacao());
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(calendario);
    QObject::connect(calendario, &QCalendarWidget::activated, &dialogo, &QDialog::accept);
    if (ui::dialogService().execDialog(dialogo) == QDialog::Accepted)
        edit->setText(calendario->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
    edit->setFocus();
}

void DefinirEnvioEmailRelatorio(EnvioEmailRelatorio envio)
{
    envioEmail() = std::move(envio);
}

void EnviarEmailRelatorio(const QString& assunto, const QString& corpo, const QStringList& destinatarios,
                          const QStringList& anexos)
{
    if (envioEmail())
        envioEmail()(assunto, corpo, destinatarios, anexos);
    else
        EnviarEmailOutlook(assunto, corpo, destinatarios, anexos);
}

QString CaminhoAnexoUnico(const QString& nomeArquivo)
{
    const QString pastaTemp = ObterDiretorioPrograma() + QStringLiteral("Temp");
    if (!QDir().mkpath(pastaTemp))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pastaTemp)).toStdString());
    // The mail program reads the file after we return: the folder stays.
    QTemporaryDir pasta(pastaTemp + QStringLiteral("/email_XXXXXX"));
    if (!pasta.isValid())
        throw std::runtime_error(QStringLiteral("Não foi possível criar uma pasta em %1.")
                                     .arg(QDir::toNativeSeparators(pastaTemp))
                                     .toStdString());
    pasta.setAutoRemove(false);
    return pasta.filePath(nomeArquivo);
}

QString GravarPdfAnexo(report::Report& relatorio, const QString& arquivo)
{
    QString caminho;
    QString erro;
    try {
        caminho = CaminhoAnexoUnico(arquivo);
        if (!relatorio.savePdf(caminho, &erro) && erro.isEmpty())
            erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho);
    } catch (const std::runtime_error& e) {
        erro = QString::fromStdString(e.what());
    }
    if (erro.isEmpty())
        return caminho;
    MensagemAtencao(erro + QStringLiteral("\rO documento não foi enviado."));
    return {};
}

bool EnviarPdfDocumento(report::Report& relatorio, const QString& arquivo, const QString& assunto, const QString& corpo,
                        const QList<QStringList>& envios)
{
    relatorio.setPaperCode(TipoPapel);
    const QString caminho = GravarPdfAnexo(relatorio, arquivo);
    if (caminho.isEmpty())
        return false;
    for (const QStringList& destinatarios : envios)
        EnviarEmailRelatorio(assunto, corpo, destinatarios, {caminho});
    return true;
}

std::function<void(const report::Document&)> EnvioDaVisualizacao(const QString& arquivo,
                                                                 std::function<QString()> assunto,
                                                                 std::function<QString()> corpo)
{
    return [arquivo, assunto, corpo](const report::Document& documento) {
        try {
            const QString caminho = CaminhoAnexoUnico(arquivo);
            QString erro;
            if (!report::saveDocument(documento, caminho, {}, &erro)) {
                MensagemAtencao(erro + QStringLiteral("\rO documento não foi enviado."));
                return;
            }
            EnviarEmailRelatorio(assunto ? assunto() : QString(), corpo ? corpo() : QString(), {}, {caminho});
        } catch (const ui::SilentAbort&) {
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
        }
    };
}

int EnviarRelatorioPorDestinatario(report::Report& relatorio, const QList<DestinatarioRelatorio>& destinatarios,
                                   const EnvioPorDestinatario& envio)
{
    struct Restaurar {
        const EnvioPorDestinatario& envio;
        ~Restaurar()
        {
            if (envio.selecionar)
                envio.selecionar(nullptr);
        }
    } restaurar{envio};
    int enviados = 0;
    for (const DestinatarioRelatorio& d : destinatarios) {
        try {
            const QString email = d.email.trimmed().toLower();
            if (email.isEmpty() && envio.semEmail)
                envio.semEmail(d);
            if (envio.selecionar)
                envio.selecionar(&d);
            const QString anexo = CaminhoAnexoUnico(envio.arquivo);
            QString erro;
            if (!relatorio.savePdf(anexo, &erro))
                throw std::runtime_error(erro.toStdString());
            EnviarEmailRelatorio(envio.assunto, envio.corpo, email.isEmpty() ? QStringList() : QStringList{email},
                                 {anexo});
            ++enviados;
        } catch (const ui::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            QStringList faltam;
            for (qsizetype i = enviados; i < destinatarios.size(); ++i)
                faltam << destinatarios.at(i).nome;
            MensagemAtencao(QStringLiteral("Não foi possível enviar o relatório para %1: %2\r"
                                           "Não receberam o relatório: %3.")
                                .arg(d.nome, QString::fromStdString(e.what()), faltam.join(QStringLiteral(", "))));
            break;
        }
    }
    return enviados;
}

DestinatariosPorParte::DestinatariosPorParte(db::Transaction& transacao, const RegistroParte& registro)
    : partes_(std::make_shared<PartesEmpresas>(transacao, registro))
{
}

void DestinatariosPorParte::anotar(int empresa, const QVariant& codigo, const QString& nome, const QString& email)
{
    partes_->anotar(empresa, codigo);
    for (const Anotado& a : anotados_)
        if (a.empresa == empresa && a.codigo == codigo)
            return;
    anotados_.push_back({empresa, codigo, nome, email});
}

QList<DestinatarioRelatorio> DestinatariosPorParte::lista()
{
    // Each party once, from its own company's row.
    std::vector<std::pair<QVariantList, const Anotado*>> partes;
    for (const Anotado& a : anotados_) {
        const QVariantList chave = partes_->chave(a.empresa, a.codigo);
        const auto it = std::find_if(partes.begin(), partes.end(), [&](const auto& p) { return p.first == chave; });
        if (it == partes.end())
            partes.emplace_back(chave, &a);
        else if (a.empresa == chave.last().toInt())
            it->second = &a;
    }
    std::stable_sort(partes.begin(), partes.end(), [](const auto& a, const auto& b) {
        const int c = CompararValoresTabela(a.first.first(), b.first.first());
        return c != 0 ? c < 0 : a.first.last().toInt() < b.first.last().toInt();
    });
    QList<DestinatarioRelatorio> r;
    for (const auto& [chave, a] : partes)
        r.append({chave, a->nome, a->email});
    return r;
}

std::function<void(const DestinatarioRelatorio*)> DestinatariosPorParte::seletor(db::MemoryTable& tabela,
                                                                                const QString& campoEmpresa,
                                                                                const QString& campoCodigo)
{
    return [&tabela, partes = partes_, campoEmpresa, campoCodigo](const DestinatarioRelatorio* d) {
        if (!d) {
            tabela.setFilter({});
            return;
        }
        const QVariant chave = d->chave;
        tabela.setFilter([=](const db::RowRef& linha) {
            return partes->chave(linha.field(campoEmpresa).asInt(), linha.field(campoCodigo).value()) == chave.toList();
        });
    };
}

// ---------------------------------------------------------------------------

TRelatorioBase::TRelatorioBase(const QString& nomeFormulario, const QString& titulo, QWidget* pai) : QDialog(pai)
{
    setObjectName(nomeFormulario);
    setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    if (!dm)
        throw std::logic_error("report screen without a data module");
    dm->AbrirParametrosEmpresa();
    trgeral = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    trgeral->start();
    query1 = std::make_unique<db::Query>(*trgeral);
    tbtemp = std::make_unique<db::MemoryTable>();

    auto* principal = new QVBoxLayout(this);
    grade_ = new QGridLayout;
    principal->addLayout(grade_);

    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnImprimir, btnlimpar, btnSair})
        b->setAutoDefault(false);
    // A click on "&Limpar" or "&Sair" leaves the field where it is: what was
    // typed goes with the defaults or the screen, and a code the field refuses
    // is not told again on the way. Tab still reaches both.
    ui::Screen::declareButtonRole(btnlimpar, ui::Screen::ButtonRole::ClosesWindow);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The button, its mnemonic and F10 first leave the filter being typed in
    // (its code read, its name shown), as a click on the button leaves it.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executarPeloBotao(btnImprimir, [this] { Imprimir(); }); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { executarAcao([this] { Limpar(); }); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

    teclas_ = new ui::KeyFilter(this);
    teclas_->addAction({Qt::Key_F2, Qt::NoModifier,
                        [this] {
                            executarAcao([this] {
                                RestaurarTelaAtiva restaurar{windowTitle()};
                                AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                            });
                        },
                        true, nullptr});
    // The defaults again, the first filter focused: the field being typed in
    // is not left on the way (its typing goes with the defaults).
    teclas_->addAction({Qt::Key_F5, Qt::NoModifier, [this] { executarAcao([this] { Limpar(); }); }, true, nullptr});
    teclas_->addAction(
        {Qt::Key_F10, Qt::NoModifier, [this] { executarPeloBotao(btnImprimir, [this] { Imprimir(); }); }, true, nullptr});
}

TRelatorioBase::~TRelatorioBase()
{
    report::closeAllPreviews();
    query1.reset();
    if (trgeral && trgeral->isActive()) {
        try {
            trgeral->commit();
        } catch (...) {
        }
    }
}

void TRelatorioBase::usarBotaoFiltrar(bool comF5)
{
    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    teclas_->removeActions(Qt::Key_F10);
    if (!comF5)
        teclas_->removeActions(Qt::Key_F5);
}

void TRelatorioBase::executarAcao(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const ui::SilentAbort&) {
    } catch (const std::exception& erro) {
        TraduzirErroBanco(erro);
    }
}

void TRelatorioBase::executarPeloBotao(QPushButton* botao, const std::function<void()>& acao)
{
    if (teclas_->leaveField(botao))
        executarAcao(acao);
}

void TRelatorioBase::registrarCampo(QWidget* campo)
{
    ordemCampos_.push_back(campo);
    if (!primeiroFiltro_)
        primeiroFiltro_ = campo;
    if (qobject_cast<QLineEdit*>(campo))
        campo->installEventFilter(this);
}

void TRelatorioBase::linhaFiltro(QLabel* rotulo, QWidget* campo, QWidget* extra, QWidget* descricao)
{
    int coluna = 0;
    grade_->addWidget(rotulo, linha_, coluna++);
    grade_->addWidget(campo, linha_, coluna++);
    if (extra)
        grade_->addWidget(extra, linha_, coluna);
    ++coluna;
    if (descricao)
        grade_->addWidget(descricao, linha_, coluna);
    ++linha_;
}

PeriodoRelatorio TRelatorioBase::adicionarPeriodo(const QString& rotuloInicial, const QString& rotuloFinal,
                                                  const QString& nomeInicial, const QString& nomeFinal)
{
    PeriodoRelatorio p;
    p.inicial = adicionarData(nomeInicial, rotuloInicial);
    p.final = adicionarData(nomeFinal, rotuloFinal);
    p.inicial->rotulo->setObjectName(QStringLiteral("lbl") + nomeInicial.mid(3));
    p.final->rotulo->setObjectName(QStringLiteral("lbl") + nomeFinal.mid(3));
    padroes_.push_back([p] { p.mesAtual(); });
    // A single date's default (today) is replaced by the period's.
    return p;
}

PeriodoRelatorio TRelatorioBase::adicionarPeriodoDosMapas(const QString& informada)
{
    PeriodoRelatorio p = adicionarPeriodo();
    const QString aviso = QStringLiteral(" não ") + informada + QStringLiteral(" ou Inválido. Verifique...");
    p.inicial->mensagemInvalida = QStringLiteral("Data Inicial") + aviso;
    p.final->mensagemInvalida = QStringLiteral("Data Final") + aviso;
    return p;
}

CampoDataRelatorio* TRelatorioBase::adicionarData(const QString& nome, const QString& rotulo)
{
    datas_.emplace_back();
    CampoDataRelatorio* campo = &datas_.back();
    campo->rotulo = new QLabel(rotulo, this);
    campo->edit = new QLineEdit(this);
    campo->edit->setObjectName(nome);
    ui::applyDateMask(campo->edit);
    campo->rotulo->setBuddy(campo->edit);
    linhaFiltro(campo->rotulo, campo->edit);
    registrarCampo(campo->edit);
    teclas_->addAction({Qt::Key_F4, Qt::NoModifier, [campo] { escolherDataNoCalendario(*campo); }, false,
                        campo->edit});
    padroes_.push_back([campo] { campo->definir(HojeEstacao()); });
    return campo;
}

CampoCodigoRelatorio* TRelatorioBase::novoCampoCodigo(const QString& nome, const QString& nomeDescricao,
                                                     const CadastroCodigo& cadastro, const QString& rotulo,
                                                     const QString& rotuloDescricao)
{
    auto* c = new CampoCodigoRelatorio(cadastro, this);
    c->transacao = trgeral.get();
    if (!c->campoEmpresa())
        c->empresaLida = [this] { return empresaLida(); };
    c->formularioTela = objectName();
    c->criarControles(this, nome, nomeDescricao, rotulo, rotuloDescricao);
    QWidget* descricao = c->nome;
    if (c->rotuloNome) {
        auto* caixa = new QWidget(this);
        auto* l = new QVBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(c->rotuloNome);
        l->addWidget(c->nome);
        descricao = caixa;
    }
    linhaFiltro(c->rotulo, c->edit, c->botao, descricao);
    registrarCampo(c->edit);
    connect(c->botao, &QToolButton::clicked, this, [this, c] { executarAcao([c] { c->pesquisar(); }); });
    teclas_->addAction({Qt::Key_F4, Qt::NoModifier, [this, c] { executarAcao([c] { c->pesquisar(); }); }, false,
                        c->edit});
    if (!cadastro.classeCadastro.isEmpty())
        teclas_->addAction({Qt::Key_F3, Qt::NoModifier, [this, c] { executarAcao([c] { c->abrirCadastro(); }); },
                            false, c->edit});
    return c;
}

CampoCodigoRelatorio* TRelatorioBase::adicionarEmpresa(const QString& textoTodos)
{
    auto* c = novoCampoCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), cadastros::empresa(),
                              QStringLiteral("Empresa"), QStringLiteral("Razão Social / Nome da Empresa"));
    c->edit->setMaxLength(8);
    c->textoTodos = textoTodos;
    padroes_.push_back([c] {
        c->definir(QString::number(EmpresaAtual), ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO));
    });
    return c;
}

CampoCodigoRelatorio* TRelatorioBase::adicionarCodigo(const QString& nome, const QString& nomeDescricao,
                                                     const CadastroCodigo& cadastro, const QString& rotulo,
                                                     const QString& rotuloDescricao)
{
    auto* c = novoCampoCodigo(nome, nomeDescricao, cadastro, rotulo, rotuloDescricao);
    padroes_.push_back([c] { c->definir(QString(), QString()); });
    return c;
}

FaixaCodigosRelatorio TRelatorioBase::adicionarFaixaCodigos(const QString& nome, const QString& nomeDescricao,
                                                           const CadastroCodigo& cadastro,
                                                           const QStringList& rotulos,
                                                           const QStringList& rotulosDescricao)
{
    FaixaCodigosRelatorio f;
    const auto rotuloDescricao = [&](int i) { return i < rotulosDescricao.size() ? rotulosDescricao[i] : QString(); };
    f.inicial = novoCampoCodigo(nome + QStringLiteral("_inicial"), nomeDescricao + QStringLiteral("_inicial"),
                                cadastro, rotulos.value(0), rotuloDescricao(0));
    f.final = novoCampoCodigo(nome + QStringLiteral("_final"), nomeDescricao + QStringLiteral("_final"), cadastro,
                              rotulos.value(1), rotuloDescricao(1));
    padroes_.push_back([this, f] { f.padraoDoCadastro(*trgeral); });
    return f;
}

void FaixaCodigosRelatorio::padraoDoCadastro(db::Transaction& tr) const
{
    const auto faixa = FaixaCadastro(tr, inicial->cadastro);
    if (!faixa) {
        inicial->definirExtremoFaixa(QString(), QString(), QString());
        final->definirExtremoFaixa(QString(), QString(), QString());
        return;
    }
    inicial->definirExtremoFaixa(QString::number(faixa->first.codigo), faixa->first.nome, QString::number(1));
    final->definirExtremoFaixa(QString::number(faixa->second.codigo), faixa->second.nome,
                               QString::number(MaiorCodigoCadastro));
}

FaixaCodigosRelatorio TRelatorioBase::adicionarFaixaClientes()
{
    return adicionarFaixaCodigos(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 {QStringLiteral("Cliente Inicial"), QStringLiteral("Cliente Final")},
                                 {QStringLiteral("Razão Social / Nome do Cliente Inicial"),
                                  QStringLiteral("Razão Social / Nome do Cliente Final")});
}

FaixaCodigosRelatorio TRelatorioBase::adicionarFaixaRepresentantes(const QString& nome, const QString& nomeDescricao)
{
    return adicionarFaixaCodigos(nome, nomeDescricao, cadastros::representanteVenda(),
                                 {QStringLiteral("Repres. Inicial"), QStringLiteral("Repres. Final")},
                                 {QStringLiteral("Razão Social / Nome do Representante Inicial"),
                                  QStringLiteral("Razão Social / Nome do Representante Final")});
}

namespace {

// The lowest and highest text code of a registry between two texts.
std::optional<QPair<QString, QString>> faixaCodigosTexto(db::Transaction& tr, const CadastroCodigo& c,
                                                         const QString& de, const QString& ate, QString* nomes)
{
    tr.ensureActive();
    const QString codigo = db::Database::quoteIdentifier(c.colunaCodigo);
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 BETWEEN :DE AND :ATE")
                      .arg(codigo, db::Database::quoteIdentifier(c.colunaNome), db::Database::quoteIdentifier(c.tabela));
    if (c.porEmpresa)
        sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
    db::Query q(tr, sql + QStringLiteral(" ORDER BY ") + codigo);
    q.setString("DE", de);
    q.setString("ATE", ate);
    if (c.porEmpresa)
        q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    q.first();
    QPair<QString, QString> r;
    r.first = q.field(0).asString();
    nomes[0] = q.field(1).asString();
    q.last();
    r.second = q.field(0).asString();
    nomes[1] = q.field(1).asString();
    return r;
}

} // namespace

CampoCodigoRelatorio* TRelatorioBase::adicionarCodigoTexto(const QString& nome, const QString& nomeDescricao,
                                                          const CadastroCodigo& cadastro, const QString& mascara,
                                                          int tamanho, const QString& rotulo,
                                                          const QString& rotuloDescricao)
{
    auto* c = novoCampoCodigo(nome, nomeDescricao, cadastro, rotulo, rotuloDescricao);
    c->usarCodigoTexto(mascara, tamanho);
    padroes_.push_back([c] { c->definir(QString(), QString()); });
    return c;
}

FaixaCodigosRelatorio TRelatorioBase::adicionarFaixaCodigosTexto(const QString& nome, const QString& nomeDescricao,
                                                                const CadastroCodigo& cadastro,
                                                                const QString& mascara, int tamanho,
                                                                const QStringList& rotulos,
                                                                const QStringList& rotulosDescricao,
                                                                const QString& de, const QString& ate)
{
    FaixaCodigosRelatorio f;
    f.inicial = novoCampoCodigo(nome + QStringLiteral("_inicial"), nomeDescricao + QStringLiteral("_inicial"),
                                cadastro, rotulos.value(0), rotulosDescricao.value(0));
    f.final = novoCampoCodigo(nome + QStringLiteral("_final"), nomeDescricao + QStringLiteral("_final"), cadastro,
                              rotulos.value(1), rotulosDescricao.value(1));
    f.inicial->usarCodigoTexto(mascara, tamanho);
    f.final->usarCodigoTexto(mascara, tamanho);
    padroes_.push_back([this, f, de, ate] {
        QString nomes[2];
        const auto faixa = faixaCodigosTexto(*trgeral, f.inicial->cadastro, de, ate, nomes);
        if (!faixa) {
            f.inicial->definir(QString(), QString());
            f.final->definir(QString(), QString());
            return;
        }
        f.inicial->definirExtremoFaixa(faixa->first, nomes[0], de);
        f.final->definirExtremoFaixa(faixa->second, nomes[1], ate);
    });
    return f;
}

QComboBox* TRelatorioBase::adicionarCombo(const QString& nome, const QString& rotulo, const QStringList& itens,
                                          int padrao)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(nome);
    combo->addItems(itens);
    auto* r = new QLabel(rotulo, this);
    r->setBuddy(combo);
    linhaFiltro(r, combo);
    registrarCampo(combo);
    padroes_.push_back([combo, padrao] { combo->setCurrentIndex(padrao); });
    return combo;
}

void TRelatorioBase::rotularPeriodoPeloCombo(QComboBox* combo, const PeriodoRelatorio& periodo,
                                             const QList<QPair<QString, QString>>& rotulos)
{
    const auto aplicar = [combo, periodo, rotulos] {
        const int i = combo->currentIndex();
        if (i >= 0 && i < rotulos.size())
            periodo.rotular(rotulos[i].first, rotulos[i].second);
    };
    connect(combo, &QComboBox::currentIndexChanged, this, aplicar);
    padroes_.push_back(aplicar);
}

QCheckBox* TRelatorioBase::adicionarCaixa(const QString& nome, const QString& texto, std::optional<bool> padrao)
{
    auto* caixa = new QCheckBox(texto, this);
    caixa->setObjectName(nome);
    grade_->addWidget(caixa, linha_++, 1, 1, 3);
    registrarCampo(caixa);
    if (padrao)
        padroes_.push_back([caixa, v = *padrao] { caixa->setChecked(v); });
    return caixa;
}

void TRelatorioBase::filtroDaCaixa(QCheckBox* caixa, QList<QWidget*> campos, std::function<void()> aoMarcar)
{
    campos.removeAll(nullptr);
    for (QWidget* campo : campos)
        campo->setVisible(caixa->isChecked());
    for (auto* c : findChildren<CampoCodigoRelatorio*>())
        if (campos.contains(c->edit))
            c->caixaFiltro = caixa;
    connect(caixa, &QCheckBox::toggled, this, [campos, aoMarcar](bool marcada) {
        for (QWidget* campo : campos)
            campo->setVisible(marcada);
        if (!marcada)
            return;
        if (aoMarcar)
            aoMarcar();
        // The first field that takes the keyboard, never its caption.
        for (QWidget* campo : campos)
            if (campo->focusPolicy() != Qt::NoFocus && campo->isEnabled()) {
                campo->setFocus();
                break;
            }
    });
}

void TRelatorioBase::excluirMutuamenteSempreUma(const QList<QCheckBox*>& caixas, QCheckBox* padrao)
{
    excluirMutuamente(caixas, false);
    for (QCheckBox* caixa : caixas)
        connect(caixa, &QCheckBox::toggled, this, [caixas, padrao](bool marcada) {
            if (marcada)
                return;
            for (QCheckBox* c : caixas)
                if (c->isChecked())
                    return;
            padrao->setChecked(true);
        });
}

void TRelatorioBase::excluirMutuamente(const QList<QCheckBox*>& caixas, bool desabilitar)
{
    for (QCheckBox* caixa : caixas) {
        connect(caixa, &QCheckBox::toggled, this, [caixa, caixas, desabilitar](bool marcada) {
            for (QCheckBox* outra : caixas) {
                if (outra == caixa)
                    continue;
                if (marcada)
                    outra->setChecked(false);
                if (desabilitar)
                    outra->setEnabled(!marcada);
            }
        });
    }
}

GrupoOpcoesRelatorio TRelatorioBase::adicionarOpcoes(const QString& nome, const QString& titulo,
                                                     const QStringList& itens, int padrao)
{
    GrupoOpcoesRelatorio g;
    g.grupo = new QGroupBox(titulo, this);
    g.grupo->setObjectName(nome);
    auto* l = new QHBoxLayout(g.grupo);
    for (const QString& item : itens) {
        auto* r = new QRadioButton(item, g.grupo);
        l->addWidget(r);
        g.opcoes << r;
    }
    grade_->addWidget(g.grupo, linha_++, 0, 1, 4);
    if (!g.opcoes.isEmpty())
        registrarCampo(g.opcoes.first());
    padroes_.push_back([g, padrao] { g.escolher(padrao); });
    return g;
}

QLabel* TRelatorioBase::adicionarSecao(const QString& nome, const QString& titulo)
{
    auto* rotulo = new QLabel(titulo.trimmed(), this);
    rotulo->setObjectName(nome);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    grade_->addWidget(rotulo, linha_++, 0, 1, 4);
    return rotulo;
}

QLineEdit* TRelatorioBase::adicionarTexto(const QString& nome, const QString& rotulo, int tamanhoMaximo)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nome);
    if (tamanhoMaximo > 0)
        edit->setMaxLength(tamanhoMaximo);
    auto* r = new QLabel(rotulo, this);
    r->setBuddy(edit);
    grade_->addWidget(r, linha_, 0);
    grade_->addWidget(edit, linha_++, 1, 1, 3);
    registrarCampo(edit);
    padroes_.push_back([edit] { edit->clear(); });
    return edit;
}

void TRelatorioBase::adicionarPadrao(std::function<void()> padrao)
{
    padroes_.push_back(std::move(padrao));
}

LayoutRelatorio& TRelatorioBase::adicionarLayout(const QString& nome, bool texto)
{
    layouts_.emplace_back();
    LayoutRelatorio& l = layouts_.back();
    l.nome = nome;
    l.texto = texto;
    l.relatorio.setTitle(windowTitle());
    l.relatorio.setDataSource(&l.registros);
    l.registros.usarTransacao(trgeral.get());
    if (texto) {
        l.relatorio.layout().page.columns = 136;
        l.relatorio.layout().page.lines = 66;
    }
    return l;
}

report::Group& TRelatorioBase::agruparPorParte(LayoutRelatorio& l, const QString& nome, const GrupoParte& parte)
{
    return AgruparPorParte(l, nome, parte);
}

LayoutRelatorio* TRelatorioBase::layoutRelatorio(const QString& nome)
{
    for (auto& l : layouts_)
        if (l.nome == nome)
            return &l;
    return nullptr;
}

LayoutRelatorio* TRelatorioBase::LayoutEscolhido()
{
    return escolhido_;
}

void TRelatorioBase::concluirMontagem()
{
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnlimpar);
    botoes->addWidget(btnSair);
    static_cast<QVBoxLayout*>(QDialog::layout())->addLayout(botoes);
    linhaBotoes_ = botoes;
    for (QPushButton* b : std::exchange(botoesExtras_, {}))
        adicionarBotao(b, {});
    if (padroesNaCriacao_)
        restaurarPadroes();
}

void TRelatorioBase::adicionarBotao(QPushButton* botao, std::function<void()> acao)
{
    botao->setAutoDefault(false);
    if (acao)
        connect(botao, &QPushButton::clicked, this,
                [this, botao, acao = std::move(acao)] { executarPeloBotao(botao, acao); });
    if (!linhaBotoes_) {
        botoesExtras_.push_back(botao);
        return;
    }
    QWidget* anterior = linhaBotoes_->itemAt(linhaBotoes_->count() - 1)->widget();
    linhaBotoes_->addWidget(botao);
    if (anterior)
        setTabOrder(anterior, botao);
}

namespace {

// What "&Limpar" keeps of a control: a box's tick, a combo's item, an edit's
// text, a radio group's choice.
QVariant EstadoControle(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const auto opcoes = g->findChildren<QRadioButton*>();
        for (int i = 0; i < opcoes.size(); ++i)
            if (opcoes[i]->isChecked())
                return i;
        return -1;
    }
    return {};
}

void DefinirEstadoControle(QWidget* w, const QVariant& v)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(v.toBool());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(v.toInt());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v.toString());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const auto opcoes = g->findChildren<QRadioButton*>();
        if (v.toInt() >= 0 && v.toInt() < opcoes.size())
            opcoes[v.toInt()]->setChecked(true);
    }
}

} // namespace

void TRelatorioBase::manterNoLimpar(const QList<QWidget*>& controles)
{
    for (QWidget* w : controles)
        if (w && !mantidosNoLimpar_.contains(w))
            mantidosNoLimpar_ << w;
}

void TRelatorioBase::restaurarPadroes(bool limpar)
{
    QList<std::pair<QWidget*, QVariant>> mantidos;
    if (limpar)
        for (QWidget* w : mantidosNoLimpar_)
            mantidos.append({w, EstadoControle(w)});
    for (const auto& padrao : padroes_)
        padrao();
    for (const auto& [w, estado] : mantidos)
        DefinirEstadoControle(w, estado);
    aposPadroes();
    focarPrimeiroCampo();
}

void TRelatorioBase::focarPrimeiroCampo()
{
    QWidget* campo = focoInicial_ ? focoInicial_ : primeiroFiltro_;
    if (!campo)
        return;
    campo->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(campo))
        edit->selectAll();
}

void TRelatorioBase::Limpar()
{
    if (!padroesNaCriacao_ && !VerificarAcessoAoMostrar(this))
        return;
    restaurarPadroes(true);
}

void TRelatorioBase::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (evento->spontaneous())
        return;
    if (!carimbado_) {
        carimbado_ = true;
        for (auto& l : layouts_) {
            CarimbarCodigoTelaRelatorio(l.relatorio.layout(), this);
            if (layoutsDeFiltro_ && !l.texto)
                PontuarRotulosCabecalho(l.relatorio.layout());
        }
    }
    if (!VerificarAcessoAoMostrar(this))
        return;
    executarAcao([this] {
        if (padroesNaCriacao_) {
            focarPrimeiroCampo();
        } else {
            restaurarPadroes();
        }
    });
}

void TRelatorioBase::closeEvent(QCloseEvent* evento)
{
    query1->close();
    tbtemp->close();
    if (trgeral->isActive())
        trgeral->commit();
    QDialog::closeEvent(evento);
}

bool TRelatorioBase::eventFilter(QObject* objeto, QEvent* evento)
{
    // Entering a field selects its text; a code field's leave rule is its own.
    if (auto* edit = qobject_cast<QLineEdit*>(objeto); edit && evento->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    return QDialog::eventFilter(objeto, evento);
}

SqlRelatorio TRelatorioBase::ConsultaAtual()
{
    SqlRelatorio sql;
    montarConsulta(sql);
    return sql;
}

bool TRelatorioBase::carregarDados()
{
    return !query1->isEmpty();
}

bool TRelatorioBase::PrepararRelatorio()
{
    escolhido_ = nullptr;
    validarCampos();
    TituloRelatorio = montarTitulo();
    const SqlRelatorio sql = ConsultaAtual();
    trgeral->ensureActive();
    sql.aplicar(*query1);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } restaurar;
        query1->open();
    }
    ligarFontes(deTbtemp_ ? static_cast<db::RecordSet*>(tbtemp.get()) : query1.get());
    if (!carregarDados()) {
        avisarSemDados();
        return false;
    }
    return true;
}

void TRelatorioBase::avisarSemDados()
{
    if (semDadosEmCaixaSimples_)
        MensagemSimples(MensagemRelatorioSemDados);
    else
        MensagemAtencao(MensagemRelatorioSemDados);
}

void TRelatorioBase::validarCampos()
{
    datasPendentes_.clear();
    for (auto& d : datas_)
        if (d.edit->isVisibleTo(this) && d.edit->isEnabled())
            datasPendentes_.push_back(&d);
    struct Fim {
        std::vector<CampoDataRelatorio*>& pendentes;
        ~Fim() { pendentes.clear(); }
    } fim{datasPendentes_};
    if (!verificarNaOrdemDaTela_)
        validarDatasAntesDe(nullptr);
    validarFiltros();
    validarDatasAntesDe(nullptr);
    verificarEmpresasPermitidas();
}

int TRelatorioBase::empresaLida() const
{
    for (CampoCodigoRelatorio* c : findChildren<CampoCodigoRelatorio*>()) {
        if (!c->campoEmpresa())
            continue;
        if (c->caixaFiltro && !c->caixaFiltro->isChecked())
            return c->semCaixaEmpresaAtual ? EmpresaAtual : 0;
        return c->valorDigitado();
    }
    return EmpresaAtual;
}

void TRelatorioBase::verificarEmpresasPermitidas()
{
    for (CampoCodigoRelatorio* c : findChildren<CampoCodigoRelatorio*>()) {
        if (!c->campoEmpresa())
            continue;
        const bool semCaixa = c->caixaFiltro && !c->caixaFiltro->isChecked();
        if (semCaixa && c->semCaixaEmpresaAtual)
            continue;
        // The screen's own company passed its access check as it opened.
        const int empresa = semCaixa ? 0 : c->valor();
        if (empresa == EmpresaAtual)
            continue;
        trgeral->ensureActive();
        if (empresa > 0) {
            if (PrivilegioTelaEmpresa(*trgeral, empresa, objectName()))
                continue;
            if (c->edit->isVisible())
                c->edit->setFocus();
            MensagemAtencao(QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" na empresa %2. Consulte o "
                                           "Administrador do Sistema.")
                                .arg(windowTitle())
                                .arg(empresa),
                            true);
        }
        // Every company: only for a person who may open the screen in each.
        db::Query q(*trgeral, QStringLiteral("SELECT EMPRESA FROM PARSIS WHERE EMPRESA <> :EMPRESA_ATUAL AND NOT ") +
                                  CondicaoPrivilegioTela(QStringLiteral("PARSIS.EMPRESA")) +
                                  QStringLiteral(" ORDER BY EMPRESA"));
        q.setInt("EMPRESA_ATUAL", EmpresaAtual);
        const QVariantMap valores = ValoresPrivilegioTela(objectName());
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        QStringList semDireito;
        for (q.first(); !q.eof(); q.next())
            semDireito << q.field(0).asString();
        if (semDireito.isEmpty())
            continue;
        if (c->edit->isVisible())
            c->edit->setFocus();
        MensagemAtencao(QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" nas empresas %2. Informe uma "
                                       "empresa em que tenha permissão.")
                            .arg(windowTitle(), semDireito.join(QStringLiteral(", "))),
                        true);
    }
}

void TRelatorioBase::validarDatasAntesDe(QWidget* campo)
{
    // The checks run in the order of the fields on the screen: a date above
    // the field about to be checked is checked first.
    const auto posicao = [this](QWidget* w) {
        return std::find(ordemCampos_.begin(), ordemCampos_.end(), w) - ordemCampos_.begin();
    };
    const auto limite = campo ? posicao(campo) : std::ssize(ordemCampos_);
    while (!datasPendentes_.empty() && posicao(datasPendentes_.front()->edit) < limite) {
        CampoDataRelatorio* d = datasPendentes_.front();
        datasPendentes_.erase(datasPendentes_.begin());
        d->dataValida();
    }
}

bool TRelatorioBase::prepararParaImprimir()
{
    return PrepararRelatorio();
}

void TRelatorioBase::usarFonteImpressao(db::RecordSet* registros)
{
    escolhido_ = nullptr;
    ligarFontes(registros);
}

void TRelatorioBase::colunaDireita(const QList<QWidget*>& controles)
{
    auto* principal = qobject_cast<QVBoxLayout*>(QDialog::layout());
    if (!principal || principal->count() == 0)
        return;
    // Added while the filters' grid is still in the dialog's layout, so that
    // each control leaves the grid.
    auto* coluna = new QVBoxLayout;
    for (QWidget* w : controles)
        coluna->addWidget(w);
    coluna->addStretch();
    QLayoutItem* filtros = principal->takeAt(0);
    auto* lado = new QHBoxLayout;
    lado->addItem(filtros);
    lado->addSpacing(24);
    lado->addLayout(coluna);
    principal->insertLayout(0, lado);
}

void TRelatorioBase::ligarFontes(db::RecordSet* padrao)
{
    for (auto& l : layouts_) {
        db::RecordSet* r = padrao;
        if (l.fonte.compare(QStringLiteral("query1"), Qt::CaseInsensitive) == 0)
            r = query1.get();
        else if (l.fonte.compare(QStringLiteral("tbtemp"), Qt::CaseInsensitive) == 0)
            r = tbtemp.get();
        else if (!l.fonte.isEmpty()) {
            r = tabelaTrabalho(l.fonte);
            if (!r)
                throw std::logic_error("layout " + l.nome.toStdString() + " reads an undeclared work table");
        }
        l.registros.definir(r);
    }
}

db::MemoryTable* TRelatorioBase::adicionarTabelaTrabalho(const QString& nome)
{
    auto& t = tabelasTrabalho_[nome.toUpper()];
    if (!t)
        t = std::make_unique<db::MemoryTable>();
    return t.get();
}

db::MemoryTable* TRelatorioBase::tabelaTrabalho(const QString& nome) const
{
    const auto it = tabelasTrabalho_.find(nome.toUpper());
    return it == tabelasTrabalho_.end() ? nullptr : it->second.get();
}

report::Group& AdicionarGrupoEmExecucao(report::Layout& layout, const QString& nome,
                                        std::function<QStringList()> campos)
{
    // The fields are asked when a run reads its first row (record number 0).
    struct Estado {
        std::function<QStringList()> campos;
        QStringList atuais;
    };
    auto estado = std::make_shared<Estado>();
    estado->campos = std::move(campos);
    return layout.addGroup(nome, [estado](const report::Context& c) -> QVariant {
        if (c.recordNumber() == 0 || estado->atuais.isEmpty())
            estado->atuais = estado->campos();
        // A date and time breaks by its day.
        const auto valor = [&c](const QString& campo) {
            const QVariant v = c.value(campo);
            return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v;
        };
        if (estado->atuais.size() == 1)
            return valor(estado->atuais.first());
        QVariantList chave;
        for (const QString& f : estado->atuais)
            chave << valor(f);
        return chave;
    });
}

int CompararValoresTabela(const QVariant& a, const QVariant& b)
{
    return db::detail::compareVariants(a, b, false);
}

LinhasTabelaTrabalho::LinhasTabelaTrabalho(db::MemoryTable& tabela) : tabela_(tabela) {}

void LinhasTabelaTrabalho::adicionar(QVariantList valores)
{
    linhas_.push_back(std::move(valores));
}

void LinhasTabelaTrabalho::ordenar(const QStringList& campos)
{
    std::vector<std::pair<int, bool>> chaves; // column, descending
    for (QString c : campos) {
        const bool desc = c.startsWith(QLatin1Char('-'));
        if (desc)
            c.remove(0, 1);
        chaves.emplace_back(tabela_.field(c.trimmed()).index(), desc);
    }
    std::stable_sort(linhas_.begin(), linhas_.end(), [&](const QVariantList& x, const QVariantList& y) {
        for (const auto& [coluna, desc] : chaves) {
            static const QVariant nulo;
            const QVariant& vx = coluna < x.size() ? x[coluna] : nulo;
            const QVariant& vy = coluna < y.size() ? y[coluna] : nulo;
            int c = CompararValoresTabela(vx, vy);
            if (desc)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

void LinhasTabelaTrabalho::carregar()
{
    if (!tabela_.indexName().isEmpty())
        tabela_.setIndexName(QString());
    for (const QVariantList& l : linhas_)
        tabela_.appendRecord(l);
    linhas_.clear();
    tabela_.first();
}

LayoutRelatorio* TRelatorioBase::escolherLayout()
{
    if (ImpressaoDos == 2)
        for (auto& l : layouts_)
            if (l.texto)
                return &l;
    for (auto& l : layouts_)
        if (!l.texto)
            return &l;
    return layouts_.empty() ? nullptr : &layouts_.front();
}

void TRelatorioBase::Imprimir()
{
    if (!prepararParaImprimir())
        return;
    antesDoDestino();
    PerguntarDestinoRelatorio(textoNoDestino_, emailNoDestino_, this);
    TituloTelaAtiva = windowTitle();
    if (DestinoImpressao == 0)
        return;
    const QList<LayoutRelatorio*> escolhidos = escolherLayouts();
    fecharAposSaida_ = false;
    for (LayoutRelatorio* l : escolhidos) {
        // In a sequence, a layout without rows prints no page.
        if (escolhidos.size() > 1 && !l->relatorio.layout().printIfEmpty && l->registros.registros() &&
            l->registros.registros()->recordCount() == 0)
            continue;
        escolhido_ = l;
        saida(*l);
    }
    if (std::exchange(fecharAposSaida_, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

QList<LayoutRelatorio*> TRelatorioBase::escolherLayouts()
{
    if (!sequencia_.isEmpty()) {
        QList<LayoutRelatorio*> r;
        for (const QString& nome : sequencia_)
            if (LayoutRelatorio* l = layoutRelatorio(nome))
                r << l;
        return r;
    }
    LayoutRelatorio* l = escolherLayout();
    return l ? QList<LayoutRelatorio*>{l} : QList<LayoutRelatorio*>{};
}

void TRelatorioBase::imprimirEmSequencia(const QStringList& nomes)
{
    sequencia_ = nomes;
}

int PerguntarDestinoRelatorio(bool texto, bool email, QWidget* pai)
{
    DestinoRelatorio destino(texto, email, pai);
    ui::dialogService().execDialog(destino);
    return DestinoImpressao;
}

bool SaidaRelatorio(report::Report& relatorio, int destino, QWidget* pai, bool imprimeAposConfigurar,
                    bool dialogoAoImprimir)
{
    QString erro;
    switch (destino) {
    case 1:
        relatorio.preview(pai, true);
        return true;
    case 2:
        if (dialogoAoImprimir ? relatorio.printWithSetup(pai, &erro) : relatorio.print(1, &erro))
            return true;
        break;
    case 3:
        // A cancelled printer set-up prints nothing.
        if (imprimeAposConfigurar && relatorio.printWithSetup(pai, &erro))
            return true;
        break;
    default:
        break;
    }
    if (!erro.isEmpty())
        MensagemAtencao(erro);
    return false;
}

void TRelatorioBase::saida(LayoutRelatorio& l)
{
    report::Report& r = l.relatorio;
    if (l.papelDoDialogo)
        r.setPaperCode(TipoPapel);
    r.setTitle(windowTitle());
    if (DestinoImpressao == 4) {
        enviarPorEmail(l);
        return;
    }
    const int destino = DestinoImpressao == 3 && l.configurarComoImpressora ? 2 : DestinoImpressao;
    if (!SaidaRelatorio(r, destino, this, l.imprimeAposConfigurar, l.dialogoAoImprimir || layoutsDeFiltro_))
        return;
    switch (aposSaida_) {
    case AposSaida::Nada:
        break;
    case AposSaida::FecharVisualizacoes:
        report::closeAllPreviews();
        break;
    case AposSaida::FecharTela:
        // Closed once every layout of the answer was output, never under a
        // later layout's preview.
        fecharAposSaida_ = true;
        break;
    }
}

void TRelatorioBase::enviarPorEmail(LayoutRelatorio& l)
{
    QString nome = objectName();
    if (nome.startsWith(QStringLiteral("frm")))
        nome.remove(0, 3);
    const QString anexo = GravarPdfAnexo(l.relatorio, nome + QStringLiteral(".pdf"));
    if (!anexo.isEmpty())
        EnviarEmailRelatorio(TituloRelatorio, QString(), {}, {anexo});
}
