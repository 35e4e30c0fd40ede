#include "transport/dacte.h"

#include "frames/dialogos.h"
#include "frames/relatorio_base.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "transport/cabecalho_empresa.h"
#include "transport/regras_cte.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printing/layouts_financeiros.h"

#include <QLocale>

#include <algorithm>

#include <zint.h>

namespace {

QString FormatarValorDacte(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

using report::mm;

// The bill's columns the DACTE prints, read as they are stored.
const QStringList ColunasDacte = {
    "SERIE", "NUMERO", "EMISSAO", "HORA", "STATUS", "TIPO_CTE", "TIPO_SERVICO_CTE", "FORMA_PAGAMENTO",
    "TIPO_TOMADOR_SERVICO", "PROTOCOLO_ENVIO_CTE", "IDENTIFICACAO_ARQUIVO_XML_CTE", "NATUREZA_OPERACAO",
    "DESCRICAO_NATUREZA_OPERACAO", "SUFRAMA_DESTINATARIO", "PRODUTO_PREDOMINANTE", "OUTRAS_CARACTERISTICAS_CARGA",
    "QUANTIDADE_NOTA_FISCAL", "TOTAL_NOTA_FISCAL", "TOTAL", "BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "VALOR_OUTROS",
    "TRIBUTO_ICMS", "DESCRICAO_TRIBUTO_ICMS", "PREVISAO_ENTREGA", "CHAVE_ACESSO_DOC_ANTERIOR",
    "NOME_REMETENTE", "ENDERECO_REMETENTE", "NUMERO_ENDERECO_REMETENTE", "BAIRRO_REMETENTE", "CIDADE_REMETENTE",
    "NOME_CIDADE_REMETENTE", "ESTADO_REMETENTE", "CEP_REMETENTE", "CNPJ_CPF_REMETENTE", "IE_RG_REMETENTE",
    "NOME_PAIS_REMETENTE", "FONE_REMETENTE",
    "NOME_DESTINATARIO", "ENDERECO_DESTINATARIO", "NUMERO_ENDERECO_DESTINATARIO", "BAIRRO_DESTINATARIO",
    "CIDADE_DESTINATARIO", "NOME_CIDADE_DESTINATARIO", "ESTADO_DESTINATARIO", "CEP_DESTINATARIO",
    "CNPJ_CPF_DESTINATARIO", "IE_RG_DESTINATARIO", "NOME_PAIS_DESTINATARIO", "FONE_DESTINATARIO",
    "NOME_TOMADOR", "ENDERECO_TOMADOR", "NUMERO_ENDERECO_TOMADOR", "BAIRRO_TOMADOR", "NOME_CIDADE_TOMADOR",
    "ESTADO_TOMADOR", "CEP_TOMADOR", "CNPJ_CPF_TOMADOR", "IE_RG_TOMADOR", "NOME_PAIS_TOMADOR", "FONE_TOMADOR",
    "NOME_EXPEDIDOR", "CNPJ_CPF_EXPEDIDOR", "IE_RG_EXPEDIDOR", "ESTADO_EXPEDIDOR",
    "NOME_RECEBEDOR", "ENDERECO_RECEBEDOR", "NUMERO_ENDERECO_RECEBEDOR", "BAIRRO_RECEBEDOR", "NOME_CIDADE_RECEBEDOR",
    "ESTADO_RECEBEDOR", "CEP_RECEBEDOR", "CNPJ_CPF_RECEBEDOR", "IE_RG_RECEBEDOR", "NOME_PAIS_RECEBEDOR",
    "FONE_RECEBEDOR"};

// The company's fields, the carried documents and the derived texts, after the bill's.
const QStringList ColunasExtrasDacte = {"INSTITUICAO", "INSTITUICAO_ENDERECO", "INSTITUICAO_BAIRRO",
                                        "INSTITUICAO_CEP_CIDADE", "INSTITUICAO_CNPJ", "INSTITUICAO_IE",
                                        "INSTITUICAO_FONE", "INSTITUICAO_CIDADE", "INSTITUICAO_ESTADO", "RNTRC",
                                        "CHAVE_ACESSO", "DOC_1", "CHAVE_1", "DOC_2", "CHAVE_2"};

QString documentoNfe(const QString& chave)
{
    // The NF-e number inside its key (characters 26 to 34).
    return QStringLiteral("NF-E ") + chave.mid(25, 9);
}

// A box with a small caption on top and its value below.
struct DesenhoDacte {
    report::Band& banda;

    void caixa(double x, double y, double w, double h) { banda.addBox({mm(x), mm(y), mm(w), mm(h)}, 0.5); }
    report::Element& rotulo(double x, double y, double w, const QString& t, double tamanho = 5.5)
    {
        return banda.addLabel({mm(x) + 1.5, mm(y) + 1, mm(w) - 3, mm(3)}, t).setPointSize(tamanho);
    }
    report::Element& valor(double x, double y, double w, report::ValueFunction f, double tamanho = 7,
                           Qt::Alignment a = Qt::AlignLeft)
    {
        return banda.addComputed({mm(x) + 1.5, mm(y) + mm(3), mm(w) - 3, mm(3.6)}, std::move(f), QString(), a)
            .setPointSize(tamanho);
    }
    // A titled cell: caption above, the column (or computed value) below.
    void campo(double x, double y, double w, double h, const QString& titulo, report::ValueFunction f)
    {
        caixa(x, y, w, h);
        rotulo(x, y, w, titulo);
        valor(x, y, w, std::move(f));
    }
};

report::ValueFunction coluna(const QString& nome)
{
    return [nome](const report::Context& c) { return c.text(nome).trimmed(); };
}

report::ValueFunction dinheiro(const QString& nome)
{
    return [nome](const report::Context& c) { return FormatarValorDacte(c.number(nome)); };
}

// One party box: name, address, district, city, postal code, CNPJ/CPF, IE,
// country and phone, from the getter of a group column by its prefix.
void caixaParte(DesenhoDacte& d, double x, double y, double w, const QString& titulo,
                const std::function<QString(const report::Context&, const QString&)>& campoParte,
                report::Condition imprimir = {})
{
    d.caixa(x, y, w, 22);
    d.rotulo(x, y, w, titulo, 6).setBold();
    // Lines that share their row with a value on the right half stop at it.
    const auto linha = [&](double dy, const QString& rot, const QString& grupo, bool metade = false) {
        d.rotulo(x, y + dy, 18, rot);
        auto& e = d.banda.addComputed({mm(x + 17), mm(y + dy) + 1, mm((metade ? w / 2 : w) - 19), mm(3)},
                                      [campoParte, grupo](const report::Context& c) { return campoParte(c, grupo); })
                      .setPointSize(6.5);
        if (imprimir)
            e.setPrintWhen(imprimir);
    };
    linha(3.2, QStringLiteral("NOME"), QStringLiteral("NOME"));
    linha(6.3, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_COMPLETO"));
    linha(9.4, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), true);
    linha(12.5, QStringLiteral("MUNICÍPIO"), QStringLiteral("MUNICIPIO"));
    linha(15.6, QStringLiteral("CEP"), QStringLiteral("CEP"), true);
    d.rotulo(x + w / 2, y + 15.6, 18, QStringLiteral("PAÍS"));
    d.banda.addComputed({mm(x + w / 2 + 12), mm(y + 15.6) + 1, mm(w / 2 - 14), mm(3)},
                        [campoParte](const report::Context& c) { return campoParte(c, QStringLiteral("NOME_PAIS")); })
        .setPointSize(6.5);
    linha(18.7, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF"), true);
    d.rotulo(x + w / 2, y + 18.7, 18, QStringLiteral("IE/RG"));
    d.banda.addComputed({mm(x + w / 2 + 12), mm(y + 18.7) + 1, mm(w / 2 - 14), mm(3)},
                        [campoParte](const report::Context& c) { return campoParte(c, QStringLiteral("IE_RG")); })
        .setPointSize(6.5);
    d.rotulo(x + w / 2, y + 9.4, 18, QStringLiteral("FONE"));
    d.banda.addComputed({mm(x + w / 2 + 12), mm(y + 9.4) + 1, mm(w / 2 - 14), mm(3)},
                        [campoParte](const report::Context& c) { return campoParte(c, QStringLiteral("FONE")); })
        .setPointSize(6.5);
}

// The group of a party stored on the bill.
std::function<QString(const report::Context&, const QString&)> grupoDoConhecimento(const QString& parte)
{
    return [parte](const report::Context& c, const QString& campo) -> QString {
        const auto v = [&](const QString& prefixo) { return c.text(prefixo + QLatin1Char('_') + parte).trimmed(); };
        if (campo == QLatin1String("ENDERECO_COMPLETO")) {
            QString e = v(QStringLiteral("ENDERECO"));
            if (!v(QStringLiteral("NUMERO_ENDERECO")).isEmpty())
                e += QStringLiteral(", ") + v(QStringLiteral("NUMERO_ENDERECO"));
            return e;
        }
        if (campo == QLatin1String("MUNICIPIO"))
            return v(QStringLiteral("NOME_CIDADE")) + QStringLiteral(" - ") + v(QStringLiteral("ESTADO"));
        return v(campo);
    };
}

// The payer's kind as the DACTE prints it, in its caption and its box alike:
// one of the four parties, any other stored value (none included) "Outro".
QString tipoTomadorDacte(const report::Context& c)
{
    const QString tipo = c.text(QStringLiteral("TIPO_TOMADOR_SERVICO")).trimmed();
    for (const QString& k : {QStringLiteral("Destinatário"), QStringLiteral("Expedidor"), QStringLiteral("Recebedor"),
                             QStringLiteral("Remetente")})
        if (tipo == k)
            return tipo;
    return QStringLiteral("Outro");
}

// The company as a party (the dispatcher box and a dispatcher payer).
QString campoEmpresa(const report::Context& c, const QString& campo)
{
    if (campo == QLatin1String("NOME"))
        return c.text(QStringLiteral("INSTITUICAO"));
    if (campo == QLatin1String("ENDERECO_COMPLETO"))
        return c.text(QStringLiteral("INSTITUICAO_ENDERECO"));
    if (campo == QLatin1String("BAIRRO"))
        return c.text(QStringLiteral("INSTITUICAO_BAIRRO"));
    if (campo == QLatin1String("MUNICIPIO"))
        return c.text(QStringLiteral("INSTITUICAO_CIDADE")) + QStringLiteral(" - ") + c.text(QStringLiteral("INSTITUICAO_ESTADO"));
    if (campo == QLatin1String("CEP"))
        return c.text(QStringLiteral("INSTITUICAO_CEP_CIDADE")).section(QLatin1Char(' '), 0, 0);
    if (campo == QLatin1String("CNPJ_CPF"))
        return c.text(QStringLiteral("INSTITUICAO_CNPJ"));
    if (campo == QLatin1String("IE_RG"))
        return c.text(QStringLiteral("INSTITUICAO_IE"));
    if (campo == QLatin1String("NOME_PAIS"))
        return QStringLiteral("BRASIL");
    return {};
}

} // namespace

BarrasCode128 CodificarCode128(const QString& digitos)
{
    BarrasCode128 r;
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    const QByteArray dados = digitos.toLatin1();
    const int erro = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(dados.constData()),
                                     static_cast<int>(dados.size()));
    if (erro < ZINT_ERROR) {
        r.modulos = s->width;
        int inicio = -1;
        for (int x = 0; x <= s->width; ++x) {
            const bool escuro = x < s->width && ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1);
            if (escuro && inicio < 0)
                inicio = x;
            else if (!escuro && inicio >= 0) {
                r.barras.append({inicio, x - inicio});
                inicio = -1;
            }
        }
    }
    ZBarcode_Delete(s);
    return r;
}

std::unique_ptr<report::MemoryDataSource> LerDadosDacte(db::Transaction& tr, int serie, int numero)
{
    QStringList selecionadas;
    for (const QString& c : ColunasDacte)
        selecionadas << QStringLiteral("C.") + c;
    db::Query q(tr, QStringLiteral("SELECT %1, P.REGISTRO_TRANSPORTE_RODOVIARIO, I.ARQUIVO_XML_NFE "
                                   "FROM CONHECIMENTO_TRANSPORTE C LEFT JOIN VIEW_EMPRESA P ON P.EMPRESA = C.EMPRESA "
                                   "LEFT JOIN IT_CONHECIMENTO_TRANSPORTE I ON I.EMPRESA = C.EMPRESA AND "
                                   "I.SERIE = C.SERIE AND I.NUMERO = C.NUMERO "
                                   "WHERE C.EMPRESA = :E AND C.SERIE = :S AND C.NUMERO = :N ORDER BY I.SEQ")
                        .arg(selecionadas.join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return nullptr;
    const EmpresaCabecalho empresa = EmpresaCabecalhoAtual();
    QVector<QVariant> cabecalho;
    for (const QString& c : ColunasDacte)
        cabecalho << q.field(c).value();
    const QString chave = ChaveAcessoConhecimento(q.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML_CTE")).asString());
    cabecalho << empresa.instituicao
              << (empresa.endereco + (empresa.numero.isEmpty() ? QString() : QStringLiteral(", ") + empresa.numero))
              << empresa.bairro << empresa.cep << empresa.cnpj << empresa.ie << empresa.fone << empresa.cidade
              << empresa.estado << q.field(QStringLiteral("REGISTRO_TRANSPORTE_RODOVIARIO")).asString().trimmed()
              << chave;
    // Only NF-e keys are listed; paper invoices print as empty cells.
    QStringList chaves;
    for (; !q.eof(); q.next())
        chaves << q.field(QStringLiteral("ARQUIVO_XML_NFE")).asString().trimmed();
    auto dados = std::make_unique<report::MemoryDataSource>(ColunasDacte + ColunasExtrasDacte);
    for (int i = 0; i < std::max<int>(1, static_cast<int>(chaves.size())); i += 2) {
        QVector<QVariant> linha = cabecalho;
        for (int j = i; j < i + 2; ++j) {
            const QString k = chaves.value(j);
            const bool existe = j < chaves.size() || j == 0;
            linha << (existe ? documentoNfe(k) : QString()) << k;
        }
        dados->addRow(linha);
    }
    return dados;
}

void MontarDacte(report::Report& relatorio, const QString& chave, const QDateTime& impressao)
{
    report::Layout& l = relatorio.layout();
    l.page.margins = QMarginsF(mm(5), mm(5), mm(5), mm(5));
    l.font = report::defaultFont(7);
    const double W = 200; // millimetres inside the margins

    report::Band& t = l.title;
    t.height = mm(205);
    DesenhoDacte d{t};
    const auto numeroDacte = [](const report::Context& c) { return NumeroDacte(c.value("NUMERO").toInt()); };

    // Receipt stub.
    d.caixa(0, 0, W, 17);
    d.banda.addLabel({mm(1.5), mm(1), mm(150), mm(6)},
                     QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU "
                                    "POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"))
        .setPointSize(6)
        .setWordWrap();
    d.rotulo(0, 7, 60, QStringLiteral("Nome.:"), 6.5);
    d.rotulo(0, 11.5, 60, QStringLiteral("Rg.....:"), 6.5);
    d.rotulo(60, 7, 45, QStringLiteral("Chegada Data/Hora"), 6.5);
    d.rotulo(60, 10, 45, QStringLiteral("___/___/______   ___:___"), 6.5);
    d.rotulo(105, 7, 45, QStringLiteral("Chegada Data/Hora"), 6.5);
    d.rotulo(105, 10, 45, QStringLiteral("___/___/______   ___:___"), 6.5);
    d.rotulo(105, 13.5, 45, QStringLiteral("Assinatura / Carimbo"), 6.5);
    d.caixa(152, 0, W - 152, 17);
    d.rotulo(152, 1, 40, QStringLiteral("CT-e"), 7).setBold();
    d.rotulo(152, 6, 15, QStringLiteral("N°.....:"), 6.5);
    d.valor(165, 3.5, 33, numeroDacte, 7);
    d.rotulo(152, 10.5, 15, QStringLiteral("Série.:"), 6.5);
    d.valor(165, 8, 33, coluna(QStringLiteral("SERIE")), 7);

    // Issuer: the company's logo on the left, when it has one, its texts beside it.
    const double y1 = 19;
    d.caixa(0, y1, 85, 34);
    double xe = 0;
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    if (!logo.isNull() && logo.width() > 0 && logo.height() > 0) {
        const double lado = 24; // millimetres
        const double proporcao = double(logo.width()) / logo.height();
        const double w = proporcao >= 1 ? lado : lado * proporcao;
        const double h = proporcao >= 1 ? lado / proporcao : lado;
        d.banda.addImage({mm(1.5 + (lado - w) / 2), mm(y1 + 5 + (lado - h) / 2), mm(w), mm(h)}, logo);
        xe = lado + 2;
    }
    const double we = 85 - xe;
    d.banda.addComputed({mm(xe + 1.5), mm(y1 + 1), mm(we - 3), mm(5)},
                        [](const report::Context& c) { return c.text(QStringLiteral("INSTITUICAO")); })
        .setPointSize(9)
        .setBold();
    d.valor(xe, y1 + 4, we, coluna(QStringLiteral("INSTITUICAO_ENDERECO")));
    d.valor(xe, y1 + 8, we, coluna(QStringLiteral("INSTITUICAO_BAIRRO")));
    d.valor(xe, y1 + 12, we, [](const report::Context& c) {
        return QStringLiteral("CEP: ") + c.text(QStringLiteral("INSTITUICAO_CEP_CIDADE")) + QStringLiteral(" - ")
               + c.text(QStringLiteral("INSTITUICAO_CIDADE")) + QStringLiteral(" - ") + c.text(QStringLiteral("INSTITUICAO_ESTADO"));
    });
    d.valor(xe, y1 + 16, we, [](const report::Context& c) { return QStringLiteral("CNPJ: ") + c.text(QStringLiteral("INSTITUICAO_CNPJ")); });
    d.valor(xe, y1 + 20, we, [](const report::Context& c) { return QStringLiteral("IE: ") + c.text(QStringLiteral("INSTITUICAO_IE")); });
    d.valor(xe, y1 + 24, we, [](const report::Context& c) { return QStringLiteral("FONE: ") + c.text(QStringLiteral("INSTITUICAO_FONE")); });

    // Identification.
    d.caixa(85, y1, 115, 34);
    d.rotulo(85, y1, 30, QStringLiteral("DACTE"), 10).setBold();
    d.rotulo(85, y1 + 4.5, 60, QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletroônico"), 5.5);
    d.campo(145, y1, 25, 8, QStringLiteral("MODAL"), [](const report::Context&) { return QStringLiteral("RODOVIARIO"); });
    d.campo(170, y1, 30, 8, QStringLiteral("FOLHA"), [](const report::Context&) { return QStringLiteral("01/01"); });
    d.campo(85, y1 + 8, 15, 8, QStringLiteral("MODELO"), [](const report::Context&) { return QStringLiteral("57"); });
    d.campo(100, y1 + 8, 15, 8, QStringLiteral("SÉRIE"), coluna(QStringLiteral("SERIE")));
    d.campo(115, y1 + 8, 30, 8, QStringLiteral("NÚMERO"), numeroDacte);
    d.campo(145, y1 + 8, 55, 8, QStringLiteral("DATA E HORA DE EMISSÃO"), [](const report::Context& c) {
        return c.value(QStringLiteral("EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ")
               + c.text(QStringLiteral("HORA"));
    });
    d.campo(85, y1 + 16, 60, 8, QStringLiteral("INSC. SUFRAMA DO DESTINATÁRIO"), coluna(QStringLiteral("SUFRAMA_DESTINATARIO")));
    d.campo(145, y1 + 16, 55, 8, QStringLiteral("N° do Protocolo"), coluna(QStringLiteral("PROTOCOLO_ENVIO_CTE")));
    // Key: bars, groups and where it is checked.
    d.caixa(85, y1 + 24, 115, 10);
    d.rotulo(85, y1 + 24, 60, QStringLiteral("Chave de Acesso"));
    d.valor(85, y1 + 24.5, 115, [](const report::Context& c) { return ChaveAcessoDacte(c.text(QStringLiteral("CHAVE_ACESSO"))); },
            7.5, Qt::AlignHCenter)
        .setBold();
    d.banda.addLabel({mm(86.5), mm(y1 + 29), mm(112), mm(5)},
                     QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz\n"
                                    "Autorizadora, ou em http://www.cte.fazenda.gov.br"))
        .setPointSize(5.5)
        .setWordWrap()
        .setStretch(false);

    // The key's bars across their box, with the quiet zones left blank.
    const double yBarras = y1 + 35;
    d.caixa(85, yBarras, 115, 14);
    const BarrasCode128 barras = CodificarCode128(chave);
    if (barras.modulos > 0) {
        const double largura = (115.0 - 10.0) / barras.modulos;
        for (const auto& [inicio, modulos] : barras.barras)
            d.banda.addFilledRect({mm(90 + inicio * largura), mm(yBarras + 1.5), mm(modulos * largura), mm(11)});
    }

    const double y2 = yBarras + 14;
    d.campo(0, y2, 50, 8, QStringLiteral("TIPO DO CT-E"), [](const report::Context& c) {
        return c.text(QStringLiteral("TIPO_CTE")).mid(5, 45);
    });
    d.campo(50, y2, 50, 8, QStringLiteral("TIPO DO SERVIÇO"), coluna(QStringLiteral("TIPO_SERVICO_CTE")));
    d.campo(100, y2, 50, 8, QStringLiteral("TOMADOR DO SERVIÇO"), tipoTomadorDacte);
    d.campo(150, y2, 50, 8, QStringLiteral("FORMA DE PAGAMENTO"), coluna(QStringLiteral("FORMA_PAGAMENTO")));
    d.campo(0, y2 + 8, W, 8, QStringLiteral("CFOP - NATUREZA DA OPERAÇÃO"), [](const report::Context& c) {
        return c.text(QStringLiteral("NATUREZA_OPERACAO")).left(4) + QStringLiteral(" - ")
               + c.text(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
    });
    const auto prestacao = [](const QString& parte) {
        return [parte](const report::Context& c) {
            return c.text(QStringLiteral("NOME_CIDADE_") + parte) + QStringLiteral(" - ")
                   + c.text(QStringLiteral("ESTADO_") + parte) + QStringLiteral(" - ")
                   + c.text(QStringLiteral("CIDADE_") + parte);
        };
    };
    d.campo(0, y2 + 16, 100, 8, QStringLiteral("ORIGEM DA PRESTAÇÃO"), prestacao(QStringLiteral("REMETENTE")));
    d.campo(100, y2 + 16, 100, 8, QStringLiteral("DESTINO DA PRESTAÇÃO"), prestacao(QStringLiteral("DESTINATARIO")));

    // Parties.
    const double y3 = y2 + 24;
    caixaParte(d, 0, y3, 100, QStringLiteral("REMETENTE"), grupoDoConhecimento(QStringLiteral("REMETENTE")));
    caixaParte(d, 100, y3, 100, QStringLiteral("DESTINATÁRIO"), grupoDoConhecimento(QStringLiteral("DESTINATARIO")));
    caixaParte(d, 0, y3 + 22, 100, QStringLiteral("EXPEDIDOR"), campoEmpresa);
    caixaParte(d, 100, y3 + 22, 100, QStringLiteral("RECEBEDOR"),
               [](const report::Context&, const QString&) { return QString(); });
    // The payer by its kind.
    caixaParte(d, 0, y3 + 44, W, QStringLiteral("TOMADOR DO SERVIÇO"),
               [](const report::Context& c, const QString& campo) -> QString {
                   const QString tipo = tipoTomadorDacte(c);
                   if (tipo == QStringLiteral("Destinatário")) {
                       if (campo == QLatin1String("ENDERECO_COMPLETO"))
                           return c.text(QStringLiteral("ENDERECO_DESTINATARIO")).trimmed() + QStringLiteral(", ")
                                  + c.text(QStringLiteral("NUMERO_ENDERECO_DESTINATARIO")).trimmed()
                                  + QStringLiteral(" - ") + c.text(QStringLiteral("BAIRRO_DESTINATARIO")).trimmed();
                       return grupoDoConhecimento(QStringLiteral("DESTINATARIO"))(c, campo);
                   }
                   if (tipo == QLatin1String("Expedidor"))
                       return campoEmpresa(c, campo);
                   if (tipo == QLatin1String("Recebedor"))
                       return {};
                   if (tipo == QLatin1String("Remetente"))
                       return grupoDoConhecimento(QStringLiteral("REMETENTE"))(c, campo);
                   return grupoDoConhecimento(QStringLiteral("TOMADOR"))(c, campo);
               });

    // Cargo and insurance.
    const double y4 = y3 + 66;
    d.campo(0, y4, 80, 8, QStringLiteral("PRODUTO PREDOMINANTE"), coluna(QStringLiteral("PRODUTO_PREDOMINANTE")));
    d.campo(80, y4, 70, 8, QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"),
            coluna(QStringLiteral("OUTRAS_CARACTERISTICAS_CARGA")));
    d.campo(150, y4, 50, 8, QStringLiteral("VALOR TOTAL DA MERCADORIA"), dinheiro(QStringLiteral("TOTAL_NOTA_FISCAL")));
    const auto vazio = [](const report::Context&) { return QString(); };
    d.campo(0, y4 + 8, 60, 8, QStringLiteral("NOME DA SEGURADORA"), vazio);
    d.campo(60, y4 + 8, 40, 8, QStringLiteral("RESPONSÁVEL"), [](const report::Context&) { return QStringLiteral("Emit./Remet."); });
    d.campo(100, y4 + 8, 50, 8, QStringLiteral("NÚMERO DA APÓLICE"), vazio);
    d.campo(150, y4 + 8, 50, 8, QStringLiteral("NÚMERO DA AVERBAÇÃO"), vazio);
    d.campo(0, y4 + 16, 40, 8, QStringLiteral("PESO BRUTO (Kg)"), vazio);
    d.campo(40, y4 + 16, 40, 8, QStringLiteral("PESO BASE CaLC. (Kg)"), vazio);
    d.campo(80, y4 + 16, 40, 8, QStringLiteral("PESO AFERIDO (Kg)"), vazio);
    d.campo(120, y4 + 16, 40, 8, QStringLiteral("CUBAGEM (M3)"), vazio);
    d.campo(160, y4 + 16, 40, 8, QStringLiteral("QTDE. VOLUMES (Unid)"), dinheiro(QStringLiteral("QUANTIDADE_NOTA_FISCAL")));

    // Components of the freight.
    const double y5 = y4 + 24;
    d.caixa(0, y5, W, 16);
    d.rotulo(0, y5, W, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), 6).setBold();
    const auto outros = [](const report::Context& c) { return c.number(QStringLiteral("VALOR_OUTROS")) > 0; };
    for (int i = 0; i < 3; ++i) {
        d.rotulo(i * 45, y5 + 3.5, 25, QStringLiteral("NOME"));
        d.rotulo(i * 45 + 25, y5 + 3.5, 20, QStringLiteral("VALOR"));
    }
    d.banda.addLabel({mm(1.5), mm(y5 + 7), mm(23), mm(3.5)}, QStringLiteral("VALOR OUTROS")).setPointSize(6.5).setPrintWhen(outros);
    d.banda.addComputed({mm(25), mm(y5 + 7), mm(18), mm(3.5)}, dinheiro(QStringLiteral("VALOR_OUTROS")), QString(), Qt::AlignRight)
        .setPointSize(6.5)
        .setPrintWhen(outros);
    d.campo(135, y5, 65, 8, QStringLiteral("VALOR TOTAL DO SERVIÇO"), dinheiro(QStringLiteral("TOTAL")));
    d.campo(135, y5 + 8, 65, 8, QStringLiteral("VALOR A RECEBER"), dinheiro(QStringLiteral("TOTAL")));

    // Tax.
    const double y6 = y5 + 16;
    d.caixa(0, y6, W, 11);
    d.rotulo(0, y6, W, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"), 6).setBold();
    d.campo(0, y6 + 3, 70, 8, QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), [](const report::Context& c) {
        return c.text(QStringLiteral("TRIBUTO_ICMS")).trimmed() + QStringLiteral(" - ")
               + c.text(QStringLiteral("DESCRICAO_TRIBUTO_ICMS")).trimmed();
    });
    d.campo(70, y6 + 3, 30, 8, QStringLiteral("BASE DE CÁLCULO"), dinheiro(QStringLiteral("BASE_ICMS")));
    d.campo(100, y6 + 3, 25, 8, QStringLiteral("ALÍQ. ICMS"), dinheiro(QStringLiteral("ALIQUOTA_ICMS")));
    d.campo(125, y6 + 3, 25, 8, QStringLiteral("VALOR ICMS"), dinheiro(QStringLiteral("VALOR_ICMS")));
    d.campo(150, y6 + 3, 25, 8, QStringLiteral("% RED.BC.CALC."), vazio);
    d.campo(175, y6 + 3, 25, 8, QStringLiteral("ICMS ST"), vazio);

    // Carried documents: their heading here, the cells in the detail band.
    const double y7 = y6 + 11;
    d.caixa(0, y7, W, 7);
    d.rotulo(0, y7, W, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"), 6).setBold();
    for (int i = 0; i < 2; ++i) {
        d.rotulo(i * 100, y7 + 3.5, 25, QStringLiteral("TP DOC."));
        d.rotulo(i * 100 + 25, y7 + 3.5, 75, QStringLiteral("SÉRIE/NRO. DOCUMENTO"));
    }
    t.height = mm(y7 + 7);

    l.detail.height = mm(4);
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        l.detail.addField({mm(i * 100 + 1.5), 0, mm(23), mm(4)}, QStringLiteral("DOC_") + n).setPointSize(6.5);
        l.detail.addField({mm(i * 100 + 25), 0, mm(73), mm(4)}, QStringLiteral("CHAVE_") + n).setPointSize(6.5);
    }

    // Summary: subcontracting, road data, the fiscal boxes.
    report::Band& s = l.summary;
    DesenhoDacte r{s};
    const auto subcontratacao = [](const QString& nome) {
        return [nome](const report::Context& c) {
            return c.text(QStringLiteral("TIPO_SERVICO_CTE")) == QStringLiteral("Subcontratação") ? c.text(nome).trimmed()
                                                                                                 : QString();
        };
    };
    r.caixa(0, 1, W, 12);
    r.rotulo(0, 1, W, QStringLiteral("SUBCONTRATAÇÃO"), 6).setBold();
    r.campo(0, 4, 60, 8, QStringLiteral("NOME"), subcontratacao(QStringLiteral("NOME_EXPEDIDOR")));
    r.campo(60, 4, 35, 8, QStringLiteral("CNPJ/CPF"), subcontratacao(QStringLiteral("CNPJ_CPF_EXPEDIDOR")));
    r.campo(95, 4, 25, 8, QStringLiteral("IE/RG"), subcontratacao(QStringLiteral("IE_RG_EXPEDIDOR")));
    r.campo(120, 4, 10, 8, QStringLiteral("UF"), subcontratacao(QStringLiteral("ESTADO_EXPEDIDOR")));
    r.campo(130, 4, 70, 8, QStringLiteral("CHAVE DE ACESSO DOCUMENTO ATERIOR"),
            subcontratacao(QStringLiteral("CHAVE_ACESSO_DOC_ANTERIOR")));
    r.caixa(0, 14, W, 10);
    r.rotulo(0, 14, W, QStringLiteral("OBSERVAÇÕES"), 6).setBold();
    r.caixa(0, 25, W, 11);
    r.rotulo(0, 25, W, QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - CARGA FRACIONADA"), 6).setBold();
    r.campo(0, 28, 40, 8, QStringLiteral("RNTRC DA EMPRESA"), coluna(QStringLiteral("RNTRC")));
    r.campo(40, 28, 20, 8, QStringLiteral("LOTAÇÃO"), [](const report::Context&) { return QStringLiteral("Não"); });
    r.campo(60, 28, 45, 8, QStringLiteral("DATA PREVISTA DE ENTREGA"), [](const report::Context& c) {
        return c.value(QStringLiteral("PREVISAO_ENTREGA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    });
    r.caixa(105, 28, 95, 8);
    r.rotulo(105, 29, 95, QStringLiteral("ESSE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO"), 6);
    r.rotulo(105, 32, 95, QStringLiteral("DE TRANSPORTE RODOVIÁRIO EM VIGOR"), 6);
    r.caixa(0, 37, 100, 12);
    r.rotulo(0, 37, 100, QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"), 6).setBold();
    r.caixa(100, 37, 100, 12);
    r.rotulo(100, 37, 100, QStringLiteral("RESERVADO AO FISCO"), 6).setBold();
    const QString momento = impressao.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                            + impressao.time().toString(QStringLiteral("hh:mm"));
    s.addLabel({mm(1.5), mm(44.5), mm(60), mm(4)}, momento).setPointSize(6);
    s.addLabel({mm(100), mm(41), mm(100), mm(7)}, QStringLiteral("CT-E NaO ENVIADO PARA SEFAZ"), Qt::AlignHCenter)
        .setPointSize(14)
        .setBold()
        .setPrintWhen([](const report::Context& c) {
            const QString st = c.text(QStringLiteral("STATUS")).trimmed();
            return st == cte::Pendente || st == cte::Gerada || st == cte::Enviada;
        });
    s.height = mm(50);
}

void ImprimirDacte(int serie, int numero, QWidget* parent)
{
    std::unique_ptr<report::MemoryDataSource> dados;
    {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        dados = LerDadosDacte(tr, serie, numero);
        tr.commit();
    }
    if (!dados)
        return;
    const int destino = EscolherDestinoImpressao();
    if (destino <= 0)
        return;
    dados->first();
    const QString chave = dados->value(static_cast<int>(dados->fieldNames().indexOf(QStringLiteral("CHAVE_ACESSO")))).toString();
    report::Report relatorio;
    relatorio.setTitle(QStringLiteral("DACTE ") + NumeroDacte(numero));
    MontarDacte(relatorio, chave, AgoraEstacao());
    relatorio.setDataSource(dados.get());
    SaidaRelatorio(relatorio, destino, parent);
}
