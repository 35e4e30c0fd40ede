#include "collection_engine/layout_cnab.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace layout_cnab {

// ---------------------------------------------------------------------------
// Tables

Campo Campo::Obrigatorio() const
{
    Campo c = *this;
    c.obrigatorio = true;
    return c;
}

Campo Campo::AceitaBrancos() const
{
    Campo c = *this;
    c.aceitaBrancos = true;
    return c;
}

Campo Campo::Valores(const QStringList& valores) const
{
    Campo c = *this;
    c.permitidos = valores;
    return c;
}

namespace {

Campo novoCampo(const QString& nome, int inicio, int tamanho, Tipo tipo, FormatoData formato)
{
    Campo c;
    c.nome = nome;
    c.inicio = inicio;
    c.tamanho = tamanho;
    c.tipo = tipo;
    c.formato = formato;
    return c;
}

} // namespace

Campo Numerico(const QString& nome, int inicio, int tamanho)
{
    return novoCampo(nome, inicio, tamanho, Tipo::Numerico, FormatoData::Nenhum);
}

Campo Alfanumerico(const QString& nome, int inicio, int tamanho)
{
    return novoCampo(nome, inicio, tamanho, Tipo::Alfanumerico, FormatoData::Nenhum);
}

Campo Data(const QString& nome, int inicio, FormatoData formato)
{
    return novoCampo(nome, inicio, formato == FormatoData::DDMMAA ? 6 : 8, Tipo::Data, formato);
}

Campo Fixo(const QString& nome, int inicio, const QString& valor)
{
    bool digitos = !valor.isEmpty();
    for (QChar ch : valor)
        digitos = digitos && ch >= u'0' && ch <= u'9';
    Campo c = digitos ? Numerico(nome, inicio, static_cast<int>(valor.size()))
                      : Alfanumerico(nome, inicio, static_cast<int>(valor.size()));
    // The allowed value is the rule; zeros are a value here, not "empty".
    c.obrigatorio = !digitos && !valor.trimmed().isEmpty();
    c.permitidos = {valor.trimmed()};
    return c;
}

Campo Brancos(const QString& nome, int inicio, int tamanho)
{
    return Alfanumerico(nome, inicio, tamanho).Valores({QString()});
}

const Campo* Registro::CampoPorNome(QStringView nome) const
{
    for (const Campo& c : campos)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

const Registro* Layout::RegistroPorNome(QStringView nome) const
{
    for (const Registro& r : registros)
        if (r.nome == nome)
            return &r;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Field check

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool todos(QStringView t, QChar c)
{
    for (QChar x : t)
        if (x != c)
            return false;
    return true;
}

int doisDigitos(QStringView t, int pos) { return (t[pos].unicode() - '0') * 10 + (t[pos + 1].unicode() - '0'); }

bool dataValida(QStringView t, FormatoData formato)
{
    int d = 0;
    int m = 0;
    int a = 0;
    switch (formato) {
    case FormatoData::DDMMAA:
        d = doisDigitos(t, 0);
        m = doisDigitos(t, 2);
        a = doisDigitos(t, 4);
        a += a > 69 ? 1900 : 2000;
        break;
    case FormatoData::DDMMAAAA:
        d = doisDigitos(t, 0);
        m = doisDigitos(t, 2);
        a = doisDigitos(t, 4) * 100 + doisDigitos(t, 6);
        break;
    case FormatoData::AAAAMMDD:
        a = doisDigitos(t, 0) * 100 + doisDigitos(t, 2);
        m = doisDigitos(t, 4);
        d = doisDigitos(t, 6);
        break;
    case FormatoData::Nenhum:
        return false;
    }
    return QDate::isValid(a, m, d);
}

QString nomeFormato(FormatoData formato)
{
    switch (formato) {
    case FormatoData::DDMMAA:
        return QStringLiteral("ddmmaa");
    case FormatoData::DDMMAAAA:
        return QStringLiteral("ddmmaaaa");
    case FormatoData::AAAAMMDD:
        return QStringLiteral("aaaammdd");
    case FormatoData::Nenhum:
        break;
    }
    return {};
}

Falha falhaCampo(const Campo& c, QStringView texto, Problema problema, const QString& detalhe)
{
    Falha f;
    f.campo = c.nome;
    f.inicio = c.inicio;
    f.fim = c.Fim();
    f.encontrado = texto.toString();
    f.problema = problema;
    f.detalhe = detalhe;
    return f;
}

bool permitido(const Campo& c, QStringView texto)
{
    const QStringView aparado = texto.trimmed();
    for (const QString& v : c.permitidos)
        if (aparado == v)
            return true;
    return false;
}

std::optional<Falha> foraDosPermitidos(const Campo& c, QStringView texto)
{
    return falhaCampo(c, texto, Problema::ValorNaoPermitido,
                      c.permitidos.size() == 1 && c.permitidos.first().isEmpty()
                          ? QStringLiteral("o campo deve ficar em branco")
                          : QStringLiteral("valores aceitos: %1").arg(c.permitidos.join(QStringLiteral(", "))));
}

} // namespace

std::optional<Falha> ValidarCampo(const Campo& c, QStringView texto, bool apenasAscii)
{
    const QString obrigatorio = QStringLiteral("campo obrigatório sem valor");
    if (c.tipo == Tipo::Alfanumerico) {
        bool vazio = true;
        for (QChar ch : texto) {
            const char16_t u = ch.unicode();
            if (u < 0x20 || u == 0x7F || (apenasAscii && u > 0x7E))
                return falhaCampo(c, texto, Problema::CaractereInvalido,
                                  QStringLiteral("caractere inválido (código %1)").arg(static_cast<int>(u)));
            vazio = vazio && u == u' ';
        }
        if (vazio && c.obrigatorio)
            return falhaCampo(c, texto, Problema::CampoObrigatorio, obrigatorio);
        if (!c.permitidos.isEmpty() && !permitido(c, texto)) {
            const bool soBrancos = c.permitidos.size() == 1 && c.permitidos.first().isEmpty();
            if (!vazio || c.obrigatorio || soBrancos)
                return foraDosPermitidos(c, texto);
        }
        return std::nullopt;
    }

    // Numeric and date fields: digits only, unless the table takes a blank field as empty.
    bool digitos = true;
    for (QChar ch : texto)
        digitos = digitos && ehDigito(ch);
    if (!digitos) {
        if (c.aceitaBrancos && todos(texto, u' ')) {
            if (c.obrigatorio)
                return falhaCampo(c, texto, Problema::CampoObrigatorio, obrigatorio);
            return std::nullopt;
        }
        return falhaCampo(c, texto, Problema::NaoNumerico,
                          c.tipo == Tipo::Data
                              ? QStringLiteral("data em %1 só com dígitos").arg(nomeFormato(c.formato))
                              : QStringLiteral("campo numérico só com dígitos, alinhado à direita com zeros"));
    }
    const bool zeros = todos(texto, u'0');
    if (zeros && c.obrigatorio)
        return falhaCampo(c, texto, Problema::CampoObrigatorio, obrigatorio);
    if (c.tipo == Tipo::Data) {
        if (!zeros && (texto.size() != (c.formato == FormatoData::DDMMAA ? 6 : 8) || !dataValida(texto, c.formato)))
            return falhaCampo(c, texto, Problema::DataInvalida,
                              QStringLiteral("data válida em %1").arg(nomeFormato(c.formato)));
    }
    if (!c.permitidos.isEmpty() && !permitido(c, texto))
        return foraDosPermitidos(c, texto);
    return std::nullopt;
}

const Registro* IdentificarRegistro(const Layout& layout, QStringView linha)
{
    for (const Registro& r : layout.registros) {
        bool casa = true;
        for (const Marca& m : r.marcas) {
            const qsizetype inicio = m.inicio - 1;
            if (inicio < 0 || inicio + m.valor.size() > linha.size()
                || linha.mid(inicio, m.valor.size()) != QStringView(m.valor)) {
                casa = false;
                break;
            }
        }
        if (casa)
            return &r;
    }
    return nullptr;
}

bool ValidarRegistro(const Registro& registro, QStringView linha, int numeroLinha, std::vector<Falha>& falhas,
                     bool apenasAscii)
{
    bool ok = true;
    for (const Campo& c : registro.campos) {
        const qsizetype inicio = c.inicio - 1;
        // A line shorter than the table reads its missing end as blanks.
        QStringView texto = inicio < linha.size() ? linha.mid(inicio, std::min<qsizetype>(c.tamanho, linha.size() - inicio))
                                                  : QStringView();
        std::optional<Falha> falha;
        if (texto.size() < c.tamanho) {
            const QString completo = texto.toString() + QString(c.tamanho - texto.size(), u' ');
            falha = ValidarCampo(c, completo, apenasAscii);
        } else {
            falha = ValidarCampo(c, texto, apenasAscii);
        }
        if (falha) {
            falha->linha = numeroLinha;
            falha->registro = registro.nome;
            falhas.push_back(std::move(*falha));
            ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// File check

namespace {

qint64 valorInteiro(QStringView texto, bool* ok)
{
    qint64 v = 0;
    *ok = !texto.isEmpty();
    for (QChar ch : texto) {
        if (!ehDigito(ch)) {
            *ok = false;
            return 0;
        }
        v = v * 10 + (ch.unicode() - '0');
    }
    return v;
}

QString descricaoFiltro(const Totalizacao& t)
{
    if (t.campoFiltro.isEmpty())
        return {};
    return QStringLiteral(" com \"%1\" %2").arg(t.campoFiltro, t.valoresFiltro.join(QStringLiteral(" ou ")));
}

QString descricaoConta(const Totalizacao& t)
{
    const QString escopo = t.escopo == Escopo::Lote ? QStringLiteral("do lote") : QStringLiteral("do arquivo");
    switch (t.conta) {
    case Conta::Registros:
        return QStringLiteral("registros %1").arg(escopo);
    case Conta::Lotes:
        return QStringLiteral("lotes do arquivo");
    case Conta::RegistrosDoTipo:
        return QStringLiteral("registros %1 do tipo %2%3").arg(escopo, t.registros.join(QStringLiteral(", ")), descricaoFiltro(t));
    case Conta::SomaCampo:
        return QStringLiteral("soma de \"%1\" %2%3").arg(t.campoSomado, escopo, descricaoFiltro(t));
    case Conta::Sequencia:
        return QStringLiteral("número sequencial do registro %1").arg(escopo);
    }
    return {};
}

// A total with its fields and record kinds resolved once per file.
struct TotalResolvido {
    const Totalizacao* total = nullptr;
    const Campo* campo = nullptr;
    std::vector<int> tipos;
    std::vector<const Campo*> somados; // by kind index, for SomaCampo
    std::vector<const Campo*> filtros; // by kind index, when the total has a filter
};

std::vector<TotalResolvido> resolverTotais(const Layout& layout, const Registro& registro)
{
    std::vector<TotalResolvido> resolvidos;
    for (const Totalizacao& t : registro.totais) {
        TotalResolvido tr;
        tr.total = &t;
        tr.campo = registro.CampoPorNome(t.campo);
        tr.somados.assign(layout.registros.size(), nullptr);
        tr.filtros.assign(layout.registros.size(), nullptr);
        for (size_t j = 0; j < layout.registros.size(); ++j) {
            if (!t.registros.contains(layout.registros[j].nome))
                continue;
            tr.tipos.push_back(static_cast<int>(j));
            if (t.conta == Conta::SomaCampo)
                tr.somados[j] = layout.registros[j].CampoPorNome(t.campoSomado);
            if (!t.campoFiltro.isEmpty())
                tr.filtros[j] = layout.registros[j].CampoPorNome(t.campoFiltro);
        }
        if (tr.campo)
            resolvidos.push_back(std::move(tr));
    }
    return resolvidos;
}

bool passaFiltro(const TotalResolvido& tr, int tipo, QStringView linha)
{
    const Totalizacao& t = *tr.total;
    if (t.campoFiltro.isEmpty())
        return true;
    const Campo* f = tr.filtros[tipo];
    if (!f)
        return false;
    const QStringView valor = linha.mid(f->inicio - 1, f->tamanho).trimmed();
    for (const QString& v : t.valoresFiltro)
        if (valor == v)
            return true;
    return false;
}

// What one total should hold at line `i`, compared with what it holds.
std::optional<Divergencia> conferir(const TotalResolvido& tr, const QStringList& linhas, const std::vector<int>& tipos,
                                    int i, int inicioLote, int lotes)
{
    const Totalizacao& t = *tr.total;
    const QStringView linha(linhas.at(i));
    bool ok = false;
    const qint64 achado = valorInteiro(linha.mid(tr.campo->inicio - 1, tr.campo->tamanho), &ok);
    if (!ok)
        return std::nullopt; // the field check names it, or the bank left it blank
    if (t.zerosSemInformacao && achado == 0)
        return std::nullopt;
    const bool lote = t.escopo == Escopo::Lote;
    if (lote && inicioLote < 0)
        return std::nullopt; // the frame check has named it already
    const int de = lote ? inicioLote : 0;
    qint64 esperado = 0;
    switch (t.conta) {
    case Conta::Registros:
        esperado = i - de + 1;
        break;
    case Conta::Lotes:
        esperado = lotes;
        break;
    case Conta::Sequencia:
        esperado = lote ? i - de : i + 1;
        break;
    case Conta::RegistrosDoTipo:
    case Conta::SomaCampo:
        for (int j = de; j <= i && j < static_cast<int>(tipos.size()); ++j) {
            const int k = tipos[j];
            if (k < 0 || std::find(tr.tipos.begin(), tr.tipos.end(), k) == tr.tipos.end())
                continue;
            if (!passaFiltro(tr, k, linhas.at(j)))
                continue;
            if (t.conta == Conta::RegistrosDoTipo) {
                ++esperado;
            } else if (const Campo* s = tr.somados[k]) {
                bool valido = false;
                const qint64 v = valorInteiro(QStringView(linhas.at(j)).mid(s->inicio - 1, s->tamanho), &valido);
                if (valido)
                    esperado += v;
            }
        }
        break;
    }
    if (achado == esperado)
        return std::nullopt;
    return Divergencia{&t, tr.campo, achado, esperado, descricaoConta(t)};
}

class Verificacao {
public:
    Verificacao(const Layout& layout, const QStringList& linhas, int limite)
        : layout_(layout), linhas_(linhas), limite_(limite)
    {
        for (const Registro& r : layout_.registros)
            temLote_ = temLote_ || r.papel == Papel::HeaderLote;
        totais_.reserve(layout_.registros.size());
        for (const Registro& r : layout_.registros)
            totais_.push_back(resolverTotais(layout_, r));
    }

    std::vector<Falha> Executar()
    {
        const int n = static_cast<int>(linhas_.size());
        tipos_.assign(n, -1);
        if (n == 0) {
            estrutura(1, QString(), QStringLiteral("arquivo vazio"));
            return std::move(falhas_);
        }
        int inicioLote = -1;
        int lotes = 0;
        for (int i = 0; i < n && !cheio(); ++i) {
            const QString& linha = linhas_.at(i);
            const Registro* r = IdentificarRegistro(layout_, linha);
            if (!r) {
                Falha f;
                f.linha = i + 1;
                f.problema = Problema::RegistroDesconhecido;
                f.encontrado = linha.left(20);
                f.detalhe = QStringLiteral("linha de nenhum tipo de registro do layout");
                falhas_.push_back(std::move(f));
                continue;
            }
            const int tipo = static_cast<int>(r - layout_.registros.data());
            tipos_[i] = tipo;
            if (linha.size() != layout_.tamanhoLinha) {
                Falha f;
                f.linha = i + 1;
                f.registro = r->nome;
                f.problema = Problema::TamanhoLinha;
                f.encontrado = QString::number(linha.size());
                f.detalhe = QStringLiteral("a linha tem %1 caracteres e o layout, %2").arg(linha.size()).arg(layout_.tamanhoLinha);
                falhas_.push_back(std::move(f));
                continue;
            }

            switch (r->papel) {
            case Papel::HeaderArquivo:
                if (i != 0)
                    estrutura(i + 1, r->nome, QStringLiteral("header de arquivo fora da primeira linha"));
                break;
            case Papel::TrailerArquivo:
                if (i != n - 1)
                    estrutura(i + 1, r->nome, QStringLiteral("trailer de arquivo fora da última linha"));
                if (inicioLote >= 0)
                    estrutura(i + 1, r->nome, QStringLiteral("lote aberto sem trailer de lote"));
                break;
            case Papel::HeaderLote:
                if (inicioLote >= 0)
                    estrutura(i + 1, r->nome, QStringLiteral("lote aberto sem trailer de lote"));
                inicioLote = i;
                ++lotes;
                break;
            case Papel::TrailerLote:
            case Papel::Detalhe:
                if (temLote_ && inicioLote < 0)
                    estrutura(i + 1, r->nome, QStringLiteral("registro fora de um lote"));
                break;
            }
            if (i == 0 && r->papel != Papel::HeaderArquivo)
                estrutura(1, r->nome, QStringLiteral("a primeira linha deve ser o header do arquivo"));
            if (i == n - 1 && r->papel != Papel::TrailerArquivo)
                estrutura(n, r->nome, QStringLiteral("a última linha deve ser o trailer do arquivo"));

            ValidarRegistro(*r, linha, i + 1, falhas_, layout_.apenasAscii);
            verificarTotais(tipo, i, inicioLote, lotes);

            if (r->papel == Papel::TrailerLote)
                inicioLote = -1;
        }
        if (!cheio() && tipos_[n - 1] < 0)
            estrutura(n, QString(), QStringLiteral("a última linha deve ser o trailer do arquivo"));
        identificarTitulos();
        if (static_cast<int>(falhas_.size()) > limite_)
            falhas_.resize(limite_);
        return std::move(falhas_);
    }

private:
    bool cheio() const { return static_cast<int>(falhas_.size()) >= limite_; }

    void estrutura(int linha, const QString& registro, const QString& detalhe)
    {
        Falha f;
        f.linha = linha;
        f.registro = registro;
        f.problema = Problema::Estrutura;
        f.detalhe = detalhe;
        falhas_.push_back(std::move(f));
    }

    void verificarTotais(int tipo, int i, int inicioLote, int lotes)
    {
        for (const TotalResolvido& tr : totais_[tipo]) {
            const std::optional<Divergencia> d = conferir(tr, linhas_, tipos_, i, inicioLote, lotes);
            if (!d)
                continue;
            Falha f = falhaCampo(*tr.campo, QStringView(linhas_.at(i)).mid(tr.campo->inicio - 1, tr.campo->tamanho),
                                 Problema::Totalizacao, QStringLiteral("esperado %1 (%2)").arg(d->apurado).arg(d->descricao));
            f.linha = i + 1;
            f.registro = layout_.registros[tipo].nome;
            falhas_.push_back(std::move(f));
        }
    }

    // Names the title of each detail fault: the title field of the line or of
    // the nearest detail before it that has one.
    void identificarTitulos()
    {
        if (layout_.titulo.empty())
            return;
        for (Falha& f : falhas_) {
            for (int j = f.linha - 1; j >= 0 && j < static_cast<int>(tipos_.size()); --j) {
                const int k = tipos_[j];
                if (k < 0 || layout_.registros[k].papel != Papel::Detalhe)
                    break;
                const QString texto = tituloDaLinha(k, linhas_.at(j));
                if (!texto.isNull()) {
                    f.titulo = texto;
                    break;
                }
            }
        }
    }

    QString tituloDaLinha(int tipo, const QString& linha) const
    {
        const Registro& r = layout_.registros[tipo];
        for (const CampoTitulo& ct : layout_.titulo) {
            if (ct.registro != r.nome)
                continue;
            if (const Campo* c = r.CampoPorNome(ct.campo))
                return QStringLiteral("%1 %2").arg(c->nome, linha.mid(c->inicio - 1, c->tamanho).trimmed());
        }
        return {};
    }

    const Layout& layout_;
    const QStringList& linhas_;
    int limite_;
    bool temLote_ = false;
    std::vector<int> tipos_;
    std::vector<std::vector<TotalResolvido>> totais_;
    std::vector<Falha> falhas_;
};

} // namespace

std::vector<Falha> ValidarArquivo(const Layout& layout, const QStringList& linhas, int limite)
{
    return Verificacao(layout, linhas, std::max(1, limite)).Executar();
}

std::vector<Divergencia> ConferirTotais(const Layout& layout, const QStringList& linhas, const std::vector<int>& tipos,
                                        int indice, int inicioLote, int lotes)
{
    std::vector<Divergencia> divergencias;
    if (indice < 0 || indice >= static_cast<int>(tipos.size()) || indice >= static_cast<int>(linhas.size()))
        return divergencias;
    const int tipo = tipos[indice];
    if (tipo < 0)
        return divergencias;
    for (const TotalResolvido& tr : resolverTotais(layout, layout.registros[tipo]))
        if (std::optional<Divergencia> d = conferir(tr, linhas, tipos, indice, inicioLote, lotes))
            divergencias.push_back(std::move(*d));
    return divergencias;
}

QString Falha::Mensagem() const
{
    QStringList partes;
    if (!titulo.isEmpty())
        partes << QStringLiteral("título (%1)").arg(titulo);
    partes << QStringLiteral("linha %1").arg(linha);
    if (!registro.isEmpty())
        partes << QStringLiteral("registro \"%1\"").arg(registro);
    if (!campo.isEmpty())
        partes << QStringLiteral("campo \"%1\" (posições %2 a %3)").arg(campo).arg(inicio).arg(fim);
    QString texto = partes.join(QStringLiteral(", "));
    if (!campo.isEmpty() || !encontrado.isEmpty())
        texto += QStringLiteral(": encontrado \"%1\"").arg(encontrado);
    texto += QStringLiteral("; ") + detalhe;
    return texto;
}

QStringList VerificarTabela(const Layout& layout)
{
    QStringList erros;
    for (const Registro& r : layout.registros) {
        std::vector<const Campo*> campos;
        for (const Campo& c : r.campos)
            campos.push_back(&c);
        std::sort(campos.begin(), campos.end(), [](const Campo* a, const Campo* b) { return a->inicio < b->inicio; });
        int proxima = 1;
        for (const Campo* c : campos) {
            if (c->inicio != proxima)
                erros << QStringLiteral("%1 / %2: começa em %3, esperado %4").arg(r.nome, c->nome).arg(c->inicio).arg(proxima);
            if (c->tamanho <= 0)
                erros << QStringLiteral("%1 / %2: tamanho %3").arg(r.nome, c->nome).arg(c->tamanho);
            if (c->tipo == Tipo::Data && c->tamanho != (c->formato == FormatoData::DDMMAA ? 6 : 8))
                erros << QStringLiteral("%1 / %2: data com tamanho %3").arg(r.nome, c->nome).arg(c->tamanho);
            for (const QString& v : c->permitidos)
                if (v.size() > c->tamanho)
                    erros << QStringLiteral("%1 / %2: valor \"%3\" maior que o campo").arg(r.nome, c->nome, v);
            proxima = c->Fim() + 1;
        }
        if (proxima != layout.tamanhoLinha + 1)
            erros << QStringLiteral("%1: campos até a posição %2, linha de %3").arg(r.nome).arg(proxima - 1).arg(layout.tamanhoLinha);
        for (const Marca& m : r.marcas)
            if (m.inicio < 1 || m.inicio + m.valor.size() - 1 > layout.tamanhoLinha)
                erros << QStringLiteral("%1: marca fora da linha na posição %2").arg(r.nome).arg(m.inicio);
        for (const Totalizacao& t : r.totais) {
            const Campo* c = r.CampoPorNome(t.campo);
            if (!c || c->tipo != Tipo::Numerico)
                erros << QStringLiteral("%1: total no campo \"%2\", que não existe ou não é numérico").arg(r.nome, t.campo);
            if (!t.campoFiltro.isEmpty() && t.valoresFiltro.isEmpty())
                erros << QStringLiteral("%1 / %2: filtro sem valores").arg(r.nome, t.campo);
            if (t.conta == Conta::RegistrosDoTipo || t.conta == Conta::SomaCampo) {
                if (t.registros.isEmpty())
                    erros << QStringLiteral("%1 / %2: total sem registros contados").arg(r.nome, t.campo);
                for (const QString& nome : t.registros) {
                    const Registro* contado = layout.RegistroPorNome(nome);
                    if (!contado)
                        erros << QStringLiteral("%1 / %2: registro \"%3\" não existe").arg(r.nome, t.campo, nome);
                    else if (t.conta == Conta::SomaCampo && !contado->CampoPorNome(t.campoSomado))
                        erros << QStringLiteral("%1 / %2: campo somado \"%3\" não existe em %4")
                                     .arg(r.nome, t.campo, t.campoSomado, nome);
                    else if (!t.campoFiltro.isEmpty() && !contado->CampoPorNome(t.campoFiltro))
                        erros << QStringLiteral("%1 / %2: campo do filtro \"%3\" não existe em %4")
                                     .arg(r.nome, t.campo, t.campoFiltro, nome);
                }
            }
        }
    }
    for (const CampoTitulo& ct : layout.titulo) {
        const Registro* r = layout.RegistroPorNome(ct.registro);
        if (!r || !r->CampoPorNome(ct.campo))
            erros << QStringLiteral("título: campo \"%1\" do registro \"%2\" não existe").arg(ct.campo, ct.registro);
    }
    return erros;
}

// ---------------------------------------------------------------------------
// Registry

namespace {

using Chave = std::tuple<QString, int, int>;

struct Registro_ {
    std::mutex mutex;
    std::map<Chave, const Layout*> tabelas;
};

Registro_& registro()
{
    static Registro_ r;
    return r;
}

QString codigoTresDigitos(const QString& codigo) { return codigo.trimmed().rightJustified(3, u'0'); }

} // namespace

bool RegistrarLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido, const Layout* tabela)
{
    Registro_& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    r.tabelas[{codigoTresDigitos(codigoBanco), static_cast<int>(layout), static_cast<int>(sentido)}] = tabela;
    return true;
}

const Layout* ObterLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido)
{
    Registro_& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    const auto it = r.tabelas.find({codigoTresDigitos(codigoBanco), static_cast<int>(layout), static_cast<int>(sentido)});
    return it == r.tabelas.end() ? nullptr : it->second;
}

std::vector<const Layout*> LayoutsRegistrados()
{
    Registro_& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    std::vector<const Layout*> todos;
    for (const auto& [chave, tabela] : r.tabelas)
        todos.push_back(tabela);
    return todos;
}

void ExigirLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido, const QStringList& linhas)
{
    if (const Layout* tabela = ObterLayout(codigoBanco, layout, sentido))
        ExigirTabela(*tabela, sentido, linhas);
}

void ExigirTabela(const Layout& tabela, Sentido sentido, const QStringList& linhas)
{
    const std::vector<Falha> falhas = ValidarArquivo(tabela, linhas, 1);
    if (falhas.empty())
        return;
    const QString arquivo = sentido == Sentido::Remessa ? QStringLiteral("O arquivo remessa não foi gravado")
                                                        : QStringLiteral("O arquivo de retorno foi recusado");
    throw EvqCobranca(QStringLiteral("%1: fora do layout %2 - %3").arg(arquivo, tabela.nome, falhas.front().Mensagem()));
}

} // namespace layout_cnab
